#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "base/json/json_lexer.hpp"
#include "base/record/description.hpp"
#include "base/record/text_object_in_place.hpp"
#include "base/record/text_source.hpp"
#include "base/record/tree_source.hpp"

namespace velk::record {
namespace {

// A member read under its own name, not from the members set aside.
bool is_own(const MemberSpec& member) {
  return member.presence != Presence::Flattened && member.presence != Presence::FlattenedUnion &&
         member.presence != Presence::CatchAll;
}

// Members set aside by a record with a flattened part, for its flattened
// records, flattened union and catch-all to claim in declaration order.
using Pool = std::vector<std::optional<std::pair<std::string, Content>>>;

// Which members of a record were read: in one word for records of up to 64
// members, so that reading a record allocates nothing for it.
class SeenMembers {
 public:
  explicit SeenMembers(std::size_t count) : many_(count > 64 ? count : 0, false) {}

  bool contains(std::size_t index) const { return many_.empty() ? ((few_ >> index) & 1U) != 0 : many_[index]; }
  void insert(std::size_t index) {
    if (many_.empty()) {
      few_ |= std::uint64_t{1} << index;
    } else {
      many_[index] = true;
    }
  }

 private:
  std::uint64_t few_ = 0;
  std::vector<bool> many_;
};

bool answers_to(const MemberSpec& member, std::string_view key) {
  return member.name == key || std::find(member.aliases.begin(), member.aliases.end(), key) != member.aliases.end();
}

std::optional<std::size_t> own_member(const RecordSpec& spec, std::string_view key) {
  for (std::size_t i = 0; i < spec.members.size(); ++i) {
    if (is_own(spec.members[i]) && answers_to(spec.members[i], key)) return i;
  }
  return std::nullopt;
}

// The own member a name names. Members mostly come in declared order, so
// where no key names two members, the member `expected` (the one after the
// member read last) is tried by its name first.
std::optional<std::size_t> own_member(const RecordSpec& spec, std::string_view key, std::size_t expected) {
  if (spec.distinct_keys && expected < spec.members.size() && is_own(spec.members[expected]) &&
      spec.members[expected].name == key) {
    return expected;
  }
  return own_member(spec, key);
}

// The own member a key names: by name, or (keys of a buffered map) by its
// position among the members of a record without flattened parts. Nothing
// for a name the record does not have, which the record then sets aside,
// skips or refuses; a position the record does not have is skipped where
// unknown members are, and fails here otherwise, as a key of another kind
// always does. A record with a member name check hands it every name.
std::optional<std::size_t> resolve_member(const RecordSpec& spec, const MemberKey& key, std::size_t expected) {
  if (spec.check_member_name != nullptr &&
      (key.form == MemberKey::Form::Name || key.form == MemberKey::Form::Unmatched)) {
    spec.check_member_name(key.text);
    return 0;
  }
  switch (key.form) {
    case MemberKey::Form::Name: return own_member(spec, key.text, expected);
    case MemberKey::Form::Unmatched: return std::nullopt;
    case MemberKey::Form::Position:
      if (!spec.has_pool && key.position < spec.members.size()) return static_cast<std::size_t>(key.position);
      if (spec.unknown == Unknown::Ignore) return std::nullopt;
      throw ReadError(
          invalid_value(found_unsigned(key.position), "field index 0 <= i < " + std::to_string(spec.members.size())));
    case MemberKey::Form::Other: throw ReadError(invalid_type(key.text, "field identifier"));
  }
  return std::nullopt;
}

// Every name a flattened record claims, its own flattened parts included.
bool claims(const RecordSpec& spec, std::string_view name) {
  for (const auto& member : spec.members) {
    if (member.presence == Presence::CatchAll || member.presence == Presence::FlattenedUnion) return true;
    if (member.presence == Presence::Flattened) {
      if (claims(member.flattened(), name)) return true;
    } else if (answers_to(member, name)) {
      return true;
    }
  }
  return false;
}

// Takes out of the pool, in order, the members `claimed` names.
template <typename Claimed>
Content claim(Pool& pool, Claimed&& claimed) {
  Content::Entries taken;
  for (auto& entry : pool) {
    if (entry && claimed(entry->first)) {
      taken.emplace_back(Content(std::move(entry->first)), std::move(entry->second));
      entry.reset();
    }
  }
  return Content(std::move(taken));
}

void claim_from_pool(Pool& pool, const RecordSpec& spec, void* record, const Flavour& flavour) {
  for (const auto& member : spec.members) {
    if (member.presence == Presence::Flattened) {
      const auto& inner = member.flattened();
      const Content body = claim(pool, [&](std::string_view name) { return claims(inner, name); });
      BufferedSource source(body, Form::Buffered, flavour);
      source.mark_inspected();
      read_record(source, inner, member.member(record), inner.label);
    } else if (member.presence == Presence::FlattenedUnion) {
      const Content body = claim(pool, [](std::string_view) { return true; });
      BufferedSource source(body, Form::Buffered, flavour);
      source.mark_inspected();
      read_union(source, member.flattened_union(), member.member(record));
    } else if (member.presence == Presence::CatchAll) {
      Json& kept = *static_cast<Json*>(member.member(record));
      kept = Json::object();
      for (auto& entry : pool) {
        if (entry) {
          kept[entry->first] = json_from_content(entry->second);
          entry.reset();
        }
      }
    }
  }
}

void read_object_form(Source& source, const RecordSpec& spec, void* record) {
  source.enter_object();
  within(source, Container::Object, [&] {
    SeenMembers seen(spec.members.size());
    Pool pool;
    std::size_t expected = 0;
    while (auto key = source.next_member_key()) {
      if (const auto index = resolve_member(spec, *key, expected)) {
        if (seen.contains(*index)) throw ReadError(duplicate_field(spec.members[*index].name));
        seen.insert(*index);
        expected = *index + 1;
        spec.members[*index].read(source, record);
      } else if (spec.has_pool && key->form == MemberKey::Form::Name) {
        auto value = source.take_content();
        pool.emplace_back(std::in_place, std::move(key->text), std::move(value));
      } else if (spec.unknown == Unknown::Refuse) {
        throw ReadError(unknown_field(key->text, spec.own_names));
      } else {
        source.skip();
      }
    }
    for (std::size_t i = 0; i < spec.members.size(); ++i) {
      if (spec.members[i].presence == Presence::Required && !seen.contains(i)) {
        throw ReadError(missing_field(spec.members[i].name));
      }
    }
    if (spec.has_pool) {
      claim_from_pool(pool, spec, record, source.flavour());
      if (spec.unknown == Unknown::Refuse) {
        for (const auto& entry : pool) {
          if (entry) throw ReadError(unknown_field(entry->first, {}));
        }
      }
    }
    source.leave_object();
  });
}

void read_positional_form(Source& source, const RecordSpec& spec, void* record, std::string_view label) {
  source.enter_array();
  within(source, Container::Array, [&] {
    std::size_t taken = 0;
    for (std::size_t i = 0; i < spec.members.size(); ++i) {
      const auto& member = spec.members[i];
      if (source.next_element()) {
        member.read(source, record);
        ++taken;
      } else if (!member.may_leave_off) {
        throw ReadError(invalid_length(i, with_elements(label, spec.members.size())));
      }
    }
    source.leave_array(taken);
  });
}

// A tag: a name, or (from a buffered value) the position of a variant.
std::size_t read_variant_index(Source& source, const std::vector<std::string_view>& names) {
  const auto kind = source.peek_for(Kind::String);
  if (kind == Kind::String) {
    const auto name = source.take_string();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return i;
    }
    source.fail_here(unknown_variant(name, names));
  }
  if (kind == Kind::Unsigned && source.form() == Form::Buffered) {
    const auto index = source.take_unsigned();
    if (index >= names.size()) {
      source.fail_here(invalid_value(found_unsigned(index), "variant index 0 <= i < " + std::to_string(names.size())));
    }
    return static_cast<std::size_t>(index);
  }
  source.fail_invalid_type("variant identifier");
}

void read_variant_body(Source& source, const UnionSpec& spec, std::size_t index, void* value) {
  const auto& variant = spec.variants[index];
  if (variant.shape == VariantShape::Unit && spec.tagging == Tagging::Internal) {
    read_unit_body(source, variant.label);
  } else if (variant.shape == VariantShape::Unit) {
    if (source.peek() != Kind::Null) source.fail_invalid_type(variant.label);
    source.take_null();
  }
  variant.read(source, value, variant);
}

std::size_t read_internal_tag(Source& source, const UnionSpec& spec) {
  return spec.read_tag != nullptr ? spec.read_tag(source) : read_variant_index(source, spec.tags);
}

// The JSON text a union may read its object from in place: the source's own,
// or that of an object read in place that the union stands inside.
TextSource* text_beneath(Source& source) {
  if (auto* text = dynamic_cast<TextSource*>(&source)) return text;
  if (auto* in_place = dynamic_cast<TextObjectInPlace*>(&source)) return in_place->text_inside();
  return nullptr;
}

// Runs `attempt` (a quicker way through the value that is next), keeping
// what it read when it gives true; else, and whatever it throws, goes back
// to where the value began and gives false for the general way to read it,
// which fails, where it fails, as it always has (a fault that buffering
// meets first is met first).
template <typename Attempt>
bool read_in_place(TextSource& text, Attempt&& attempt) {
  const TextSource::Checkpoint start = text.checkpoint();
  try {
    if (attempt()) return true;
  } catch (...) {
    // Read again the general way.
  }
  text.rewind(start);
  return false;
}

// Reads the union from JSON text whose object names its tag first (as
// providers and most writers put it) and whose variant's body is a record,
// straight from the text in place of buffering the body first.
bool read_tag_first(TextSource& text, const UnionSpec& spec, void* value) {
  return read_in_place(text, [&] {
    text.enter_object();
    if (text.next_key() != spec.tag) return false;
    const VariantSpec& variant = spec.variants[read_internal_tag(text, spec)];
    if (!variant.reads_record) return false;
    TextObjectInPlace body(text, TextObjectInPlace::Start::AfterFirstMember, spec.tag);
    variant.read(body, value, variant);
    return body.left();
  });
}

void read_internally_tagged(Source& source, const UnionSpec& spec, void* value) {
  std::size_t index = 0;
  Content body;
  const auto kind = source.peek();
  if (TextSource* text = text_beneath(source); text != nullptr && kind == Kind::Object) {
    if (read_tag_first(*text, spec, value)) return;
  }
  if (kind == Kind::Object) {
    source.enter_object();
    within(source, Container::Object, [&] {
      std::optional<std::size_t> tag;
      Content::Entries entries;
      while (auto key = source.next_key()) {
        if (*key == spec.tag) {
          if (tag) throw ReadError(duplicate_field(spec.tag));
          tag = read_internal_tag(source, spec);
        } else {
          Content name(std::move(*key));
          entries.emplace_back(std::move(name), source.take_content());
        }
      }
      if (!tag) throw ReadError(missing_field(spec.tag));
      index = *tag;
      body = Content(std::move(entries));
      source.leave_object();
    });
  } else if (kind == Kind::Array) {
    source.enter_array();
    within(source, Container::Array, [&] {
      if (!source.next_element()) throw ReadError(missing_field(spec.tag));
      index = read_internal_tag(source, spec);
      Content::Sequence rest;
      while (source.next_element()) rest.push_back(source.take_content());
      const auto taken = rest.size() + 1;
      body = Content(std::move(rest));
      source.leave_array(taken);
    });
  } else {
    source.fail_invalid_type(spec.expected);
  }
  BufferedSource buffered(body, Form::Buffered, source.flavour(), TreeUse::Consumed);
  read_variant_body(buffered, spec, index, value);
}

// What a read by variant name takes: the variant with its body, or only the
// name (every variant then counts as member-less).
enum class Reading { Variant, NameOnly };

std::size_t read_named_variant(Source& source, const UnionSpec& spec, void* value, Reading reading);

// The tag of an adjacently tagged union in the object or the array form.
std::size_t read_adjacent_tag(Source& source, const UnionSpec& spec, Container form) {
  const bool by_name = spec.tag_read == AdjacentTag::Name ||
                       (spec.tag_read == AdjacentTag::NameInObjectForm && form == Container::Object);
  if (by_name) return read_named_variant(source, spec, nullptr, Reading::NameOnly);
  return read_variant_index(source, spec.tags);
}

// No content member: complete for a member-less variant, absent for an
// optional content, missing otherwise.
void read_missing_content(Source& source, const UnionSpec& spec, const VariantSpec& variant, void* value) {
  if (variant.shape == VariantShape::Unit) {
    variant.read(source, value, variant);
  } else if (variant.content_optional) {
    const Json null_value;
    ParsedSource absent(null_value, Form::Parsed, source.flavour());
    variant.read(absent, value, variant);
  } else {
    throw ReadError(missing_field(spec.content));
  }
}

void read_adjacently_tagged(Source& source, const UnionSpec& spec, void* value) {
  const auto kind = source.peek();
  if (kind == Kind::Object) {
    source.enter_object();
    within(source, Container::Object, [&] {
      std::optional<std::size_t> tag;
      std::optional<Content> held;
      bool content_seen = false;
      while (auto key = source.next_key()) {
        if (*key == spec.tag) {
          if (tag) throw ReadError(duplicate_field(spec.tag));
          tag = read_adjacent_tag(source, spec, Container::Object);
          if (held) {
            BufferedSource buffered(*held, Form::Buffered, source.flavour(), TreeUse::Consumed);
            read_variant_body(buffered, spec, *tag, value);
          }
        } else if (*key == spec.content) {
          if (content_seen) throw ReadError(duplicate_field(spec.content));
          content_seen = true;
          if (tag) {
            read_variant_body(source, spec, *tag, value);
          } else {
            held = source.take_content();
          }
        } else if (spec.refuse_unknown) {
          throw ReadError(invalid_value(found_string(*key),
                                        "\"" + std::string(spec.tag) + "\" or \"" + std::string(spec.content) + "\""));
        } else {
          source.skip();
        }
      }
      if (!tag) throw ReadError(missing_field(spec.tag));
      if (!content_seen) read_missing_content(source, spec, spec.variants[*tag], value);
      source.leave_object();
    });
  } else if (kind == Kind::Array) {
    source.enter_array();
    within(source, Container::Array, [&] {
      if (!source.next_element()) throw ReadError(invalid_length(0, spec.expected));
      const auto tag = read_adjacent_tag(source, spec, Container::Array);
      if (!source.next_element()) throw ReadError(invalid_length(1, spec.expected));
      read_variant_body(source, spec, tag, value);
      source.leave_array(2);
    });
  } else {
    source.fail_invalid_type(spec.expected);
  }
}

// A variant named by the local tag of its YAML node (!pre, !failed): the
// node holds the variant's body, which for a member-less variant is an
// empty or null scalar. Gives the variant's position.
std::size_t read_tagged_variant(Source& source, const UnionSpec& spec, std::string_view name, void* value,
                                Reading reading) {
  const auto found = std::find(spec.tags.begin(), spec.tags.end(), name);
  if (found == spec.tags.end()) source.fail_here(unknown_variant(name, spec.tags));
  const auto index = static_cast<std::size_t>(found - spec.tags.begin());
  const auto& variant = spec.variants[index];
  if (reading == Reading::NameOnly || variant.shape == VariantShape::Unit) {
    if (source.peek() != Kind::Null) source.fail_invalid_type("unit");
    source.take_null();
  }
  if (reading == Reading::Variant) variant.read(source, value, variant);
  return index;
}

// The body of a variant read by name: nothing for a member-less variant
// given as a bare name (or, where the union allows it, as a position from a
// buffered value); the member value of a one-member object otherwise; the
// tagged node from YAML. Gives the variant's position.
std::size_t read_named_variant(Source& source, const UnionSpec& spec, void* value, Reading reading) {
  if (const auto tag = source.peek_tag()) return read_tagged_variant(source, spec, *tag, value, reading);
  const auto shape_of = [&](std::size_t index) {
    return reading == Reading::NameOnly ? VariantShape::Unit : spec.variants[index].shape;
  };
  const auto kind = source.peek_enum();
  const bool position = spec.positions_in_buffered && kind == Kind::Unsigned && source.form() == Form::Buffered;
  if (kind == Kind::String || position) {
    const auto index = read_variant_index(source, spec.tags);
    if (shape_of(index) == VariantShape::Struct) {
      throw ReadError(invalid_type(kFoundUnitVariant, "struct variant"));
    }
    if (shape_of(index) == VariantShape::Newtype) {
      throw ReadError(invalid_type(kFoundUnitVariant, "newtype variant"));
    }
    if (reading == Reading::Variant) spec.variants[index].read(source, value, spec.variants[index]);
    return index;
  }
  if (kind != Kind::Object) {
    if (source.form() == Form::Text) source.fail_at_next(std::string(json::syntax::kExpectedValue));
    source.fail_invalid_type("string or map");
  }
  const auto size = source.enter_object();
  if (size && *size != 1) throw ReadError(invalid_value(kFoundMap, "map with a single key"));
  const auto key = source.next_key();
  if (!key) source.fail_at_next(std::string(json::syntax::kExpectedValue));
  const auto index = [&] {
    for (std::size_t i = 0; i < spec.tags.size(); ++i) {
      if (spec.tags[i] == *key) return i;
    }
    source.fail_here(unknown_variant(*key, spec.tags));
  }();
  const auto& variant = spec.variants[index];
  if (shape_of(index) == VariantShape::Unit) {
    const auto member = source.peek();
    const bool empty_object = member == Kind::Object && source.form() == Form::Buffered && !source.inspected() && [&] {
      const auto members = source.enter_object();
      source.leave_object();
      return members == std::optional<std::size_t>(0);
    }();
    if (member == Kind::Null) {
      source.take_null();
    } else if (!empty_object) {
      source.fail_invalid_type("unit");
    }
  } else if (variant.shape == VariantShape::Struct && source.form() != Form::Text && source.peek() != Kind::Object &&
             source.peek() != Kind::Array) {
    source.fail_invalid_type("struct variant");
  }
  if (reading == Reading::Variant) variant.read(source, value, variant);
  source.leave_enum_object();
  return index;
}

// Whether reading a map with these members as the record certainly fails
// for a missing member: no member's name (`name_of` gives it) names one of
// the record's required members.
template <typename Members, typename NameOf>
bool misses_required_member(const RecordSpec& spec, const Members& members, NameOf name_of) {
  return std::any_of(spec.members.begin(), spec.members.end(), [&](const MemberSpec& member) {
    return member.presence == Presence::Required && std::none_of(members.begin(), members.end(), [&](const auto& each) {
             return answers_to(member, name_of(each));
           });
  });
}

template <typename Names>
bool misses_required_member(const RecordSpec& spec, const Names& names) {
  return misses_required_member(spec, names, [](std::string_view name) { return name; });
}

// The same for `input`: a map whose keys are all texts (so no key stands
// for a member by its position).
bool misses_required_member(const RecordSpec& spec, const Content& input) {
  const auto* entries = std::get_if<Content::Entries>(&input.value());
  if (entries == nullptr) return false;
  const auto all_texts = std::all_of(entries->begin(), entries->end(), [](const auto& entry) {
    return std::holds_alternative<std::string>(entry.first.value());
  });
  if (!all_texts) return false;
  return misses_required_member(
      spec, *entries, [](const auto& entry) -> std::string_view { return std::get<std::string>(entry.first.value()); });
}

// The alternative of an untagged union that the general way tries first on
// a map with members of these names: member-less alternatives are passed
// over (a map is never one), and so are records missing a required member.
// None when none is left, or when an alternative that is not read as a
// record comes first.
template <typename Names>
const VariantSpec* first_record_alternative(const UnionSpec& spec, const Names& names) {
  for (const auto& variant : spec.variants) {
    if (variant.shape == VariantShape::Unit) continue;
    if (!variant.reads_record) return nullptr;
    if (!misses_required_member(variant.record(), names)) return &variant;
  }
  return nullptr;
}

// Reads the untagged union from an object of JSON text straight from the
// text, in place of buffering the object first, when the alternative the
// general way tries first reads it. That alternative is guessed from the
// object's first member name and confirmed by all of them once read: a
// later name can only bring an earlier alternative in.
bool read_first_alternative_in_place(TextSource& text, const UnionSpec& spec, void* value) {
  const std::optional<std::string> first_name = text.first_member_name_ahead();
  if (!first_name) return false;
  const VariantSpec* guess = first_record_alternative(spec, std::array<std::string_view, 1>{*first_name});
  if (guess == nullptr) return false;
  return read_in_place(text, [&] {
    std::vector<std::string> names;
    TextObjectInPlace input(text, TextObjectInPlace::Start::AtObject);
    input.mark_inspected();
    input.keep_names(names);
    guess->read(input, value, *guess);
    return input.left() && first_record_alternative(spec, names) == guess;
  });
}

void read_untagged(Source& source, const UnionSpec& spec, void* value) {
  if (TextSource* text = text_beneath(source); text != nullptr && text->peek() == Kind::Object) {
    if (read_first_alternative_in_place(*text, spec, value)) return;
  }
  const Content input = source.take_content();
  for (const auto& variant : spec.variants) {
    // An alternative that would fail for a missing member is passed over
    // without reading (and throwing).
    if (variant.reads_record && misses_required_member(variant.record(), input)) continue;
    try {
      BufferedSource buffered(input, Form::Buffered, source.flavour());
      buffered.mark_inspected();
      if (variant.shape == VariantShape::Unit) {
        if (buffered.peek() != Kind::Null) buffered.fail_invalid_type("unit");
      }
      variant.read(buffered, value, variant);
      return;
    } catch (const ReadError&) {
      // The alternative does not accept the value; try the next one.
    }
  }
  throw ReadError(no_untagged_match(spec.name));
}

}  // namespace

RecordSpec::RecordSpec(std::string_view record_name, Unknown unknown_fate, std::vector<MemberSpec> member_list)
    : name(record_name), unknown(unknown_fate), members(std::move(member_list)), label("struct ") {
  label += name;
  for (const auto& member : members) {
    if (member.presence == Presence::FlattenedUnion && member.flattened_union().tagging != Tagging::Internal) {
      throw std::logic_error("a flattened union of " + label + " is not internally tagged");
    }
    if (!is_own(member)) {
      has_pool = true;
      positional = false;
    } else {
      std::vector<std::string_view> keys{member.name};
      keys.insert(keys.end(), member.aliases.begin(), member.aliases.end());
      std::sort(keys.begin(), keys.end());
      own_names.insert(own_names.end(), keys.begin(), keys.end());
    }
  }
  std::vector<std::string_view> keys = own_names;
  std::sort(keys.begin(), keys.end());
  distinct_keys = std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

RecordSpec::RecordSpec(std::string_view record_name, Unknown unknown_fate, LeaveOff leave_off,
                       std::vector<MemberSpec> member_list)
    : RecordSpec(record_name, unknown_fate, std::move(member_list)) {
  for (auto& member : members) {
    if (leave_off == LeaveOff::Nothing ||
        (leave_off == LeaveOff::DefaultedOnly && member.presence == Presence::Optional)) {
      member.may_leave_off = false;
    }
  }
}

RecordSpec&& RecordSpec::without_positional_form() && {
  positional = false;
  return std::move(*this);
}

RecordSpec&& RecordSpec::with_member_name_check(void (*check)(std::string_view name)) && {
  if (members.size() != 1 || !is_own(members.front()) || !members.front().aliases.empty()) {
    throw std::logic_error("a member name check judges the names of " + label + ", which has not one own member");
  }
  check_member_name = check;
  return std::move(*this);
}

void read_unit_body(Source& source, std::string_view label) {
  switch (source.peek()) {
    case Kind::Object: source.skip(); return;
    case Kind::Array:
      source.enter_array();
      source.leave_array(0);
      return;
    default: source.fail_invalid_type(label);
  }
}

void read_record(Source& source, const RecordSpec& spec, void* record, std::string_view label) {
  const auto kind = source.peek_for(Kind::Object);
  if (kind == Kind::Object) {
    read_object_form(source, spec, record);
  } else if (kind == Kind::Array && spec.positional && source.form() != Form::Yaml) {
    read_positional_form(source, spec, record, label);
  } else {
    source.fail_invalid_type(label);
  }
}

void read_union(Source& source, const UnionSpec& spec, void* value) {
  switch (spec.tagging) {
    case Tagging::Internal: read_internally_tagged(source, spec, value); return;
    case Tagging::Adjacent: read_adjacently_tagged(source, spec, value); return;
    case Tagging::External: static_cast<void>(read_named_variant(source, spec, value, Reading::Variant)); return;
    case Tagging::Untagged: read_untagged(source, spec, value); return;
  }
}

std::size_t read_enum(Source& source, const EnumSpec& spec) {
  return read_named_variant(source, spec.as_union, nullptr, Reading::NameOnly);
}

EnumSpec::EnumSpec(std::string_view enum_name, std::vector<std::string_view> value_names, Positions positions) {
  as_union.name = enum_name;
  as_union.positions_in_buffered = positions == Positions::FromBuffered;
  as_union.tagging = Tagging::External;
  as_union.tags = value_names;
  for (const auto name : value_names) {
    VariantSpec variant;
    variant.tag = name;
    variant.shape = VariantShape::Unit;
    as_union.variants.push_back(std::move(variant));
  }
}

}  // namespace velk::record
