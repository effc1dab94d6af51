#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/record/shape.hpp"
#include "base/record/sink.hpp"
#include "base/record/source.hpp"

namespace velk::record {

// The type-erased description of records, unions and enumerations that the
// generic readers and writers walk. Declarations build them (declare.hpp).

enum class Presence {
  Required,        // missing: the missing-member message
  Optional,        // missing or null: absent
  Defaulted,       // missing: keeps the record's default
  Flattened,       // a record whose members stand at this record's level
  FlattenedUnion,  // an internally tagged union read from the members nobody claimed
  CatchAll,        // a JSON object that receives every member nobody claimed
};

// What happens to a member name the record does not declare. Members are
// kept by declaring a catch_all member, which then receives every name that
// no member claims.
enum class Unknown { Refuse, Ignore };

// Which members the positional form may end before: the optional and the
// defaulted ones (the default), the defaulted ones alone, or none (the
// array holds every member, null standing for an absent optional one).
enum class LeaveOff { OptionalAndDefaulted, DefaultedOnly, Nothing };

struct RecordSpec;
struct UnionSpec;

struct MemberSpec {
  std::string_view name;
  // Further keys the member is also read under (never written); messages
  // name the member by `name`.
  std::vector<std::string_view> aliases;
  Presence presence = Presence::Required;
  // In positional form the array may end before this member (the record's
  // LeaveOff rule).
  bool may_leave_off = false;
  // When absent, written as null instead of left out.
  bool written_as_null = false;
  // None when the member's codec only writes: its record is then a layout
  // that is written and never read (the envelope of a card whose spec is
  // read by the card's kind).
  void (*read)(Source& source, void* record) = nullptr;
  bool (*absent)(const void* record) = nullptr;
  void (*write)(Sink& sink, const void* record) = nullptr;
  // Flattened and catch-all members: the member object inside the record.
  void* (*member)(void* record) = nullptr;
  const void* (*member_of)(const void* record) = nullptr;
  // Flattened members: the description of the member's record.
  const RecordSpec& (*flattened)() = nullptr;
  // Flattened unions: the description of the member's union.
  const UnionSpec& (*flattened_union)() = nullptr;
  // What the member's codec writes.
  Shape (*shape)() = nullptr;
};

struct RecordSpec {
  RecordSpec(std::string_view record_name, Unknown unknown_fate, std::vector<MemberSpec> member_list);
  RecordSpec(std::string_view record_name, Unknown unknown_fate, LeaveOff leave_off,
             std::vector<MemberSpec> member_list);

  // Records that have no positional form (a record with a flattened part
  // never has one).
  RecordSpec&& without_positional_form() &&;
  // A record of one member whose member names `check` judges: it throws
  // ReadError for every name but the member's, which it accepts. Keys of
  // bytes that are not UTF-8 reach it decoded with U+FFFD in place of each
  // invalid sequence.
  RecordSpec&& with_member_name_check(void (*check)(std::string_view name)) &&;

  std::string_view name;
  Unknown unknown;
  std::vector<MemberSpec> members;
  bool positional = true;
  bool has_pool = false;  // a flattened, flattened-union or catch-all member
  std::string label;      // "struct Name"
  // Keys matched at this level, as undeclared-member messages list them:
  // per member its name and aliases in byte order.
  std::vector<std::string_view> own_names;
  // No key is the name or an alias of two own members.
  bool distinct_keys = true;
  // The check of with_member_name_check; none: names are matched as declared.
  void (*check_member_name)(std::string_view name) = nullptr;
};

// Reads the record `spec` describes into `record` (already holding the
// record's defaults). `label` names it in messages: "struct X" for a record,
// "struct variant U::V" for the members of a union variant. From YAML a
// record is a mapping only.
void read_record(Source& source, const RecordSpec& spec, void* record, std::string_view label);
void write_record(Sink& sink, const RecordSpec& spec, const void* record);
// Writes the members into the object that is open.
void write_record_members(Sink& sink, const RecordSpec& spec, const void* record);

enum class Tagging { Internal, Adjacent, External, Untagged };

enum class VariantShape {
  Newtype,  // holds one value read by its own reader
  Struct,   // holds a record whose members are the variant's members
  Unit,     // holds nothing
};

struct UnionSpec;

struct VariantSpec {
  std::string_view tag;
  VariantShape shape = VariantShape::Newtype;
  std::string label;  // "struct variant U::V" or "unit variant U::V"
  // Struct variants and newtype variants holding a record.
  const RecordSpec& (*record)() = nullptr;
  // The body is read as the record `record` describes (struct variants, and
  // newtype variants holding a record read by its own codec).
  bool reads_record = false;
  // Reads the variant's body as its shape says and stores it in the union.
  void (*read)(Source& source, void* value, const VariantSpec& variant) = nullptr;
  bool (*holds)(const void* value) = nullptr;
  // The held body: a value (newtype) or a record (struct variants).
  const void* (*body)(const void* value) = nullptr;
  void (*write_body)(Sink& sink, const void* value) = nullptr;
  // Newtype variants: what the body's codec writes.
  Shape (*body_shape)() = nullptr;
  // Adjacent tagging: the content is a std::optional, absent when the
  // content member is missing.
  bool content_optional = false;
};

// How the tag of an adjacently tagged union is read.
enum class AdjacentTag {
  // A variant identifier: a name, or from a buffered value a position.
  Identifier,
  // A name-valued enumeration in both forms: a name, a one-member object
  // naming the variant with null as its value, or from a buffered value a
  // position.
  Name,
  // A name-valued enumeration in the object form, a variant identifier in
  // the array form.
  NameInObjectForm,
};

struct UnionSpec {
  std::string_view name;
  Tagging tagging = Tagging::Internal;
  std::string_view tag;      // internal and adjacent tagging
  std::string_view content;  // adjacent tagging
  // Adjacent tagging: members other than the tag and the content are refused.
  bool refuse_unknown = false;
  AdjacentTag tag_read = AdjacentTag::Identifier;
  // Read by name (a name-valued enumeration, an adjacent tag read as a
  // name): a buffered value may also give the position of the name.
  bool positions_in_buffered = false;
  std::vector<VariantSpec> variants;
  std::string expected;  // "internally tagged enum U" ...
  std::vector<std::string_view> tags;
  // Internal tagging: the reader of the tag's value, giving the variant's
  // position; none: a variant identifier among `tags`.
  std::size_t (*read_tag)(Source& source) = nullptr;
};

void read_union(Source& source, const UnionSpec& spec, void* value);
// What the union's writer writes: an object for a tagged variant with a
// body, the tag's text for a member-less variant of an externally tagged
// union, the body for an untagged one (null when member-less).
Shape union_shape(const UnionSpec& spec);

// The body left after the tag of a member-less variant: an object is
// accepted whatever it holds, an array must be empty, anything else is
// refused with `label` ("unit variant U::V").
void read_unit_body(Source& source, std::string_view label);
void write_union(Sink& sink, const UnionSpec& spec, const void* value);
// Writes the tag and the members of an internally tagged union's variant
// into the object that is open.
void write_union_members(Sink& sink, const UnionSpec& spec, const void* value);

// Whether a name-valued enumeration read from a buffered value also takes
// the position of a name ("variant index 0 <= i < N" past the last).
enum class Positions { Refused, FromBuffered };

// A value written as one of a list of names: read like a union of
// member-less variants tagged by name.
struct EnumSpec {
  EnumSpec(std::string_view enum_name, std::vector<std::string_view> value_names,
           Positions positions = Positions::Refused);

  UnionSpec as_union;
};

// The position of the name read.
std::size_t read_enum(Source& source, const EnumSpec& spec);

}  // namespace velk::record
