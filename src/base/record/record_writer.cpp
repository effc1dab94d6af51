#include <algorithm>

#include "base/record/description.hpp"

namespace velk::record {
namespace {

// The entries of the catch-alls of a record, which take the place of a
// written member of the same name instead of repeating its key.
class Overrides {
 public:
  void collect(const RecordSpec& spec, const void* record) {
    for (const auto& member : spec.members) {
      if (member.presence == Presence::Flattened) {
        collect(member.flattened(), member.member_of(record));
      } else if (member.presence == Presence::CatchAll) {
        const auto& kept = *static_cast<const Json*>(member.member_of(record));
        if (kept.is_object() && !kept.empty()) kept_.push_back(&kept);
      }
    }
  }

  // The catch-all value to write under `name` in place of the member's own.
  const Json* take(std::string_view name) {
    for (const Json* kept : kept_) {
      const auto it = kept->find(name);
      if (it != kept->end()) {
        replaced_.emplace_back(name);
        return &*it;
      }
    }
    return nullptr;
  }

  bool replaced(std::string_view name) const {
    return std::find(replaced_.begin(), replaced_.end(), name) != replaced_.end();
  }

 private:
  std::vector<const Json*> kept_;
  std::vector<std::string> replaced_;
};

// Whether an absent member is written as null rather than left out.
bool written_as_null(const Sink& sink, const MemberSpec& member) {
  return member.written_as_null ||
         (member.presence == Presence::Optional && sink.absent_members() == AbsentMembers::WrittenAsNull);
}

void write_members(Sink& sink, const RecordSpec& spec, const void* record, Overrides& overrides) {
  for (const auto& member : spec.members) {
    switch (member.presence) {
      case Presence::Flattened: write_members(sink, member.flattened(), member.member_of(record), overrides); break;
      case Presence::FlattenedUnion:
        write_union_members(sink, member.flattened_union(), member.member_of(record));
        break;
      case Presence::CatchAll: {
        const auto& kept = *static_cast<const Json*>(member.member_of(record));
        if (!kept.is_object()) break;
        for (const auto& [name, value] : kept.items()) {
          if (overrides.replaced(name)) continue;
          sink.key(name);
          sink.json(value);
        }
        break;
      }
      default: {
        const bool absent = member.absent(record);
        if (absent && !written_as_null(sink, member)) break;
        sink.key(member.name);
        if (const Json* kept = overrides.take(member.name)) {
          sink.json(*kept);
        } else if (absent) {
          sink.null();
        } else {
          member.write(sink, record);
        }
      }
    }
  }
}

// The variant the union holds; none when it holds no value (a variant left
// valueless by a failed assignment).
const VariantSpec* held_variant(const UnionSpec& spec, const void* value) {
  const auto found = std::find_if(spec.variants.begin(), spec.variants.end(),
                                  [&](const VariantSpec& variant) { return variant.holds(value); });
  return found == spec.variants.end() ? nullptr : &*found;
}

}  // namespace

void write_record_members(Sink& sink, const RecordSpec& spec, const void* record) {
  Overrides overrides;
  // Only flattened parts and catch-alls set members aside (has_pool).
  if (spec.has_pool) overrides.collect(spec, record);
  write_members(sink, spec, record, overrides);
}

void write_record(Sink& sink, const RecordSpec& spec, const void* record) {
  sink.begin_object();
  write_record_members(sink, spec, record);
  sink.end_object();
}

void write_union_members(Sink& sink, const UnionSpec& spec, const void* value) {
  const VariantSpec* variant = held_variant(spec, value);
  if (variant == nullptr) return;
  sink.key(spec.tag);
  sink.string(variant->tag);
  if (variant->record != nullptr) write_record_members(sink, variant->record(), variant->body(value));
}

void write_union(Sink& sink, const UnionSpec& spec, const void* value) {
  const VariantSpec* held = held_variant(spec, value);
  if (held == nullptr) return;
  const auto& variant = *held;
  switch (spec.tagging) {
    case Tagging::Internal:
      sink.begin_object();
      write_union_members(sink, spec, value);
      sink.end_object();
      return;
    case Tagging::Adjacent:
      sink.begin_object();
      sink.key(spec.tag);
      sink.string(variant.tag);
      if (variant.shape != VariantShape::Unit) {
        sink.key(spec.content);
        variant.write_body(sink, value);
      }
      sink.end_object();
      return;
    case Tagging::External:
      if (variant.shape == VariantShape::Unit) {
        sink.string(variant.tag);
        return;
      }
      if (variant.shape == VariantShape::Struct && sink.tag_next_object(variant.tag)) {
        variant.write_body(sink, value);
        return;
      }
      sink.begin_object();
      sink.key(variant.tag);
      variant.write_body(sink, value);
      sink.end_object();
      return;
    case Tagging::Untagged:
      if (variant.shape == VariantShape::Unit) {
        sink.null();
      } else {
        variant.write_body(sink, value);
      }
      return;
  }
}

}  // namespace velk::record
