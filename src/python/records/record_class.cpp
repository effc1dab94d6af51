#include "python/records/record_class.hpp"

#include <algorithm>
#include <optional>

#include "base/record/description.hpp"
#include "python/binding/panic.hpp"
#include "python/records/shape_type.hpp"

namespace velk::python {
namespace {

using record::MemberSpec;
using record::Presence;
using record::RecordSpec;
using record::Shape;
using record::UnionSpec;
using record::VariantSpec;

void add_field_name(std::vector<std::string_view>& names, std::string_view name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void collect_field_names(const RecordSpec& spec, bool flattened, std::vector<std::string_view>& names) {
  for (const MemberSpec& member : spec.members) {
    switch (member.presence) {
      case Presence::Flattened:
        if (flattened) collect_field_names(member.flattened(), flattened, names);
        break;
      case Presence::FlattenedUnion: {
        if (!flattened) break;
        const UnionSpec& union_spec = member.flattened_union();
        add_field_name(names, union_spec.tag);
        for (const VariantSpec& variant : union_spec.variants) {
          if (variant.record != nullptr) collect_field_names(variant.record(), flattened, names);
        }
        break;
      }
      case Presence::CatchAll: break;
      default: add_field_name(names, member.name);
    }
  }
}

const VariantSpec* held_variant_of(const UnionSpec& spec, const void* value) {
  for (const VariantSpec& variant : spec.variants) {
    if (variant.holds(value)) return &variant;
  }
  return nullptr;
}

// Writes the field `name` of the record; false when the record has no such
// field at present (a member of a variant that is not held).
bool write_field(record::Sink& sink, const RecordSpec& spec, const void* record, std::string_view name) {
  for (const MemberSpec& member : spec.members) {
    switch (member.presence) {
      case Presence::Flattened:
        if (write_field(sink, member.flattened(), member.member_of(record), name)) return true;
        break;
      case Presence::FlattenedUnion: {
        const UnionSpec& union_spec = member.flattened_union();
        const void* value = member.member_of(record);
        const VariantSpec* held = held_variant_of(union_spec, value);
        if (name == union_spec.tag) {
          if (held == nullptr) return false;
          sink.string(held->tag);
          return true;
        }
        if (held != nullptr && held->record != nullptr && write_field(sink, held->record(), held->body(value), name)) {
          return true;
        }
        break;
      }
      case Presence::CatchAll: break;
      default:
        if (member.name != name) break;
        // An absent optional is None; a member that writers leave out when
        // empty still has its (empty) value.
        if (member.presence == Presence::Optional && member.absent(record)) {
          sink.null();
        } else {
          member.write(sink, record);
        }
        return true;
    }
  }
  return false;
}

// What field `name` of records of `spec` writes, as write_field writes it;
// empty when no member has the name. A member of a flattened union's
// variant is None while another variant is held.
std::optional<Shape> field_shape(const RecordSpec& spec, std::string_view name) {
  for (const MemberSpec& member : spec.members) {
    switch (member.presence) {
      case Presence::Flattened:
        if (auto shape = field_shape(member.flattened(), name)) return shape;
        break;
      case Presence::FlattenedUnion: {
        const UnionSpec& union_spec = member.flattened_union();
        if (name == union_spec.tag) return record::names_shape(union_spec.tags);
        std::vector<Shape> alternatives;
        bool every_variant = true;
        for (const VariantSpec& variant : union_spec.variants) {
          auto shape = variant.record != nullptr ? field_shape(variant.record(), name) : std::nullopt;
          if (shape) {
            alternatives.push_back(std::move(*shape));
          } else {
            every_variant = false;
          }
        }
        if (alternatives.empty()) break;
        if (!every_variant) alternatives.push_back({Shape::Kind::Null});
        return record::either_shape(std::move(alternatives));
      }
      case Presence::CatchAll: break;
      default: {
        if (member.name != name) break;
        Shape written = member.shape != nullptr ? member.shape() : Shape{};
        if (member.presence != Presence::Optional) return written;
        return record::either_shape({std::move(written), {Shape::Kind::Null}});
      }
    }
  }
  return std::nullopt;
}

std::string record_property_type(const void* closure) {
  const auto& property = *static_cast<const RecordProperty*>(closure);
  return python_type_of(field_shape(*property.spec, property.name).value_or(Shape{}));
}

}  // namespace

std::vector<PropertyEntry> record_property_entries(const RecordSpec& spec, std::string_view class_name, getter get,
                                                   RecordFields fields, const RecordPropertyOptions& options) {
  std::vector<std::string_view> names;
  collect_field_names(spec, fields == RecordFields::all, names);
  for (std::string_view left_out : options.leave_out) {
    if (std::find(names.begin(), names.end(), left_out) == names.end()) {
      throw Panic("the record of `" + std::string(class_name) + "` has no field `" + std::string(left_out) +
                  "` to leave out");
    }
  }
  std::vector<PropertyEntry> entries;
  for (std::string_view name : names) {
    if (std::find(options.leave_out.begin(), options.leave_out.end(), name) != options.leave_out.end()) continue;
    // Lives as long as the class's type object, which is the rest of the process.
    auto* property = new RecordProperty{&spec, std::string(name)};
    entries.push_back({std::string(name), {}, get, nullptr, property, true, &record_property_type});
  }
  return entries;
}

Ref record_property_value(const RecordProperty& property, const void* record) {
  return write_into_python([&](record::Sink& sink) {
    if (!write_field(sink, *property.spec, record, property.name)) sink.null();
  });
}

}  // namespace velk::python
