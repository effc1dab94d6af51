#include "spec/error/nested_error_record.hpp"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/record/declare.hpp"

namespace velk::spec {
namespace {

using record::Kind;
using record::Source;

// The most data fields any nested kind has.
constexpr std::size_t kMaxNestedFields = 8;

// The data of one record kind while its map is read: the kind's fields and
// a slot per field, filled as its member comes.
struct NestedFieldSlots {
  const NestedDataSchema* schema = nullptr;
  std::array<std::optional<ErrorFieldValue>, kMaxNestedFields> values;
};

template <typename E, std::size_t Count>
record::Enumeration<E> layout_names(std::string_view name, std::string_view (*wire_name)(E)) {
  std::vector<std::pair<E, std::string_view>> values;
  for (std::size_t i = 0; i < Count; ++i) values.emplace_back(static_cast<E>(i), wire_name(static_cast<E>(i)));
  return record::Enumeration<E>(name, std::move(values));
}

const record::Enumeration<LayoutField>& layout_field_names() {
  static const auto names = layout_names<LayoutField, 7>("PhysicalLayoutField", &layout_field_wire_name);
  return names;
}

const record::Enumeration<LayoutViolation>& layout_violation_names() {
  static const auto names = layout_names<LayoutViolation, 6>("PhysicalLayoutViolation", &layout_violation_wire_name);
  return names;
}

ErrorFieldValue read_field_value(Source& source, ErrorFieldType type) {
  switch (type) {
    case ErrorFieldType::Text: return record::read_text(source);
    case ErrorFieldType::OptionalText:
      if (source.peek() == Kind::Null) {
        source.take_null();
        return std::nullopt;
      }
      return record::read_text(source);
    case ErrorFieldType::U16: return record::read_u16(source);
    case ErrorFieldType::U32: return record::read_u32(source);
    case ErrorFieldType::U64: return record::read_u64(source);
    case ErrorFieldType::Usize: return record::read_usize(source);
    case ErrorFieldType::LayoutField: return layout_field_names().read(source);
    case ErrorFieldType::LayoutViolation: return layout_violation_names().read(source);
  }
  return std::nullopt;
}

template <std::size_t Index>
void read_field_slot(Source& source, void* record) {
  auto& slots = *static_cast<NestedFieldSlots*>(record);
  slots.values[Index] = read_field_value(source, slots.schema->fields[Index].type);
}

template <std::size_t... Index>
constexpr std::array<void (*)(Source&, void*), kMaxNestedFields> field_slot_readers(std::index_sequence<Index...>) {
  return {&read_field_slot<Index>...};
}

// The map of named fields of one record kind: members by name or position,
// others passed over, no positional form.
record::RecordSpec body_spec(const NestedErrorEntry& entry, const NestedDataSchema& schema) {
  static constexpr auto kReaders = field_slot_readers(std::make_index_sequence<kMaxNestedFields>());
  if (schema.fields.size() > kMaxNestedFields) throw std::logic_error("too many fields in a nested error kind");
  std::vector<record::MemberSpec> members;
  for (std::size_t i = 0; i < schema.fields.size(); ++i) {
    record::MemberSpec member;
    member.name = schema.fields[i].name;
    member.presence =
        schema.fields[i].type == ErrorFieldType::OptionalText ? record::Presence::Optional : record::Presence::Required;
    member.read = kReaders[i];
    members.push_back(std::move(member));
  }
  return record::RecordSpec(entry.variant_name, record::Unknown::Ignore, std::move(members)).without_positional_form();
}

// One family's envelope: an adjacently tagged union built from its table.
template <typename Family>
struct FamilyReader {
  std::vector<NestedDataSchema> schemas;
  std::vector<std::optional<record::RecordSpec>> bodies;
  record::UnionSpec envelope;
};

template <typename Family>
const FamilyReader<Family>& family_reader();

template <typename Family>
void read_nested_variant(Source& source, void* value, const record::VariantSpec& variant) {
  const auto& reader = family_reader<Family>();
  const auto index = static_cast<std::size_t>(&variant - reader.envelope.variants.data());
  const auto kind = static_cast<typename Family::Kind>(index);
  const NestedDataSchema& schema = reader.schemas[index];
  auto& out = *static_cast<std::optional<NestedError<Family>>*>(value);
  switch (schema.shape) {
    case NestedDataShape::None: out.emplace(kind); return;
    case NestedDataShape::Bare:
      out.emplace(kind, std::vector<ErrorFieldValue>{read_field_value(source, schema.fields.front().type)});
      return;
    case NestedDataShape::Record: {
      NestedFieldSlots slots{&schema, {}};
      record::read_record(source, *reader.bodies[index], &slots, variant.label);
      std::vector<ErrorFieldValue> data;
      for (std::size_t i = 0; i < schema.fields.size(); ++i) {
        data.push_back(slots.values[i] ? std::move(*slots.values[i]) : ErrorFieldValue(std::nullopt));
      }
      out.emplace(kind, std::move(data));
      return;
    }
  }
}

template <typename Family>
FamilyReader<Family> build_family_reader() {
  FamilyReader<Family> reader;
  auto& envelope = reader.envelope;
  envelope.name = Family::kName;
  envelope.tagging = record::Tagging::Adjacent;
  envelope.tag = "variant";
  envelope.content = "data";
  // The tag is a name, or in the object form a one-member map naming the
  // kind; never a position, even from a buffered value.
  envelope.tag_read = record::AdjacentTag::NameInObjectForm;
  envelope.positions_in_buffered = false;
  envelope.expected = "adjacently tagged enum " + std::string(Family::kName);
  for (const NestedErrorEntry& entry : Family::entries()) {
    NestedDataSchema schema = nested_data_schema(entry);
    record::VariantSpec variant;
    variant.tag = entry.wire_name;
    variant.read = &read_nested_variant<Family>;
    const std::string qualified = std::string(Family::kName) + "::" + std::string(entry.variant_name);
    if (schema.shape == NestedDataShape::None) {
      variant.shape = record::VariantShape::Unit;
      variant.label = "unit variant " + qualified;
      reader.bodies.emplace_back();
    } else if (schema.shape == NestedDataShape::Bare) {
      variant.shape = record::VariantShape::Newtype;
      reader.bodies.emplace_back();
    } else {
      variant.shape = record::VariantShape::Struct;
      variant.label = "struct variant " + qualified;
      reader.bodies.emplace_back(body_spec(entry, schema));
    }
    envelope.tags.push_back(entry.wire_name);
    envelope.variants.push_back(std::move(variant));
    reader.schemas.push_back(std::move(schema));
  }
  return reader;
}

template <typename Family>
const FamilyReader<Family>& family_reader() {
  static const FamilyReader<Family> reader = build_family_reader<Family>();
  return reader;
}

template <typename Family>
NestedError<Family> read_nested_error(Source& source) {
  std::optional<NestedError<Family>> value;
  record::read_union(source, family_reader<Family>().envelope, &value);
  return std::move(*value);
}

}  // namespace

VelkStorageError read_storage_error_record(Source& source) { return read_nested_error<StorageErrorFamily>(source); }

GandrelError read_gandrel_error_record(Source& source) { return read_nested_error<GandrelErrorFamily>(source); }

}  // namespace velk::spec
