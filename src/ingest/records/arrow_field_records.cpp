#include "ingest/records/arrow_field_records.hpp"

#include <utility>

#include "base/record/record.hpp"

namespace velk::spec::table {
namespace {

using record::RecordSpec;
using record::VariantShape;
using record::VariantSpec;

constexpr std::string_view kUnionName = "DataTypeSpec";

DataTypeSpec& type_at(void* value) { return *static_cast<DataTypeSpec*>(value); }
const DataTypeSpec& type_at(const void* value) { return *static_cast<const DataTypeSpec*>(value); }

// The parameters of a type are members of the type record itself; the key
// and value of a map are its first and second child.
template <std::size_t Index>
record::MemberSpec child_member(std::string_view name) {
  record::MemberSpec spec;
  spec.name = name;
  spec.presence = record::Presence::Required;
  spec.read = [](record::Source& source, void* type) {
    std::vector<FieldSpec>& children = type_at(type).children;
    if (children.size() <= Index) children.resize(Index + 1);
    children[Index] = record::Codec<FieldSpec>::read(source);
  };
  spec.absent = [](const void*) { return false; };
  spec.write = [](record::Sink& sink, const void* type) {
    record::Codec<FieldSpec>::write(sink, type_at(type).children.at(Index));
  };
  return spec;
}

const RecordSpec& fixed_size_binary_parameters() {
  static const RecordSpec spec("FixedSizeBinary", record::Unknown::Ignore,
                               {record::required<&DataTypeSpec::len>("len")});
  return spec;
}

const RecordSpec& timestamp_parameters() {
  static const RecordSpec spec("Timestamp", record::Unknown::Ignore,
                               {
                                   record::required<&DataTypeSpec::unit>("unit"),
                                   record::written_as_null(record::optional<&DataTypeSpec::tz>("tz")),
                               });
  return spec;
}

const RecordSpec& time32_parameters() {
  static const RecordSpec spec("Time32", record::Unknown::Ignore, {record::required<&DataTypeSpec::unit>("unit")});
  return spec;
}

const RecordSpec& time64_parameters() {
  static const RecordSpec spec("Time64", record::Unknown::Ignore, {record::required<&DataTypeSpec::unit>("unit")});
  return spec;
}

const RecordSpec& decimal128_parameters() {
  static const RecordSpec spec("Decimal128", record::Unknown::Ignore,
                               {
                                   record::required<&DataTypeSpec::precision>("precision"),
                                   record::required<&DataTypeSpec::scale>("scale"),
                               });
  return spec;
}

const RecordSpec& map_parameters() {
  static const RecordSpec spec("Map", record::Unknown::Ignore, {child_member<0>("key"), child_member<1>("value")});
  return spec;
}

template <DataTypeKind Kind>
VariantSpec variant_of_kind(std::string_view tag, VariantShape shape) {
  VariantSpec spec;
  spec.tag = tag;
  spec.shape = shape;
  spec.holds = [](const void* value) { return type_at(value).kind == Kind; };
  spec.body = [](const void* value) -> const void* { return value; };
  return spec;
}

template <DataTypeKind Kind>
VariantSpec unit_variant(std::string_view tag) {
  VariantSpec spec = variant_of_kind<Kind>(tag, VariantShape::Unit);
  spec.label = "unit variant " + std::string(kUnionName) + "::" + std::string(tag);
  spec.read = [](record::Source&, void* value, const VariantSpec&) { type_at(value) = DataTypeSpec::of(Kind); };
  return spec;
}

template <DataTypeKind Kind, const RecordSpec& (*Parameters)()>
VariantSpec struct_variant(std::string_view tag) {
  VariantSpec spec = variant_of_kind<Kind>(tag, VariantShape::Struct);
  spec.label = "struct variant " + std::string(kUnionName) + "::" + std::string(tag);
  spec.record = Parameters;
  spec.reads_record = true;
  spec.read = [](record::Source& source, void* value, const VariantSpec& variant) {
    DataTypeSpec type = DataTypeSpec::of(Kind);
    record::read_record(source, Parameters(), &type, variant.label);
    type_at(value) = std::move(type);
  };
  spec.write_body = [](record::Sink& sink, const void* value) { record::write_record(sink, Parameters(), value); };
  return spec;
}

// The element of a list: one field description, held as the only child.
struct ElementCodec {
  static std::vector<FieldSpec> read(record::Source& source) { return {record::Codec<FieldSpec>::read(source)}; }
  static void write(record::Sink& sink, const std::vector<FieldSpec>& children) {
    record::Codec<FieldSpec>::write(sink, children.at(0));
  }
};

// A variant holding its children as one value read by `As`.
template <DataTypeKind Kind, typename As>
VariantSpec children_variant(std::string_view tag) {
  VariantSpec spec = variant_of_kind<Kind>(tag, VariantShape::Newtype);
  spec.read = [](record::Source& source, void* value, const VariantSpec&) {
    DataTypeSpec type = DataTypeSpec::of(Kind);
    type.children = As::read(source);
    type_at(value) = std::move(type);
  };
  spec.write_body = [](record::Sink& sink, const void* value) { As::write(sink, type_at(value).children); };
  return spec;
}

record::UnionSpec data_type_union() {
  using K = DataTypeKind;
  record::UnionSpec spec;
  spec.name = kUnionName;
  spec.tagging = record::Tagging::External;
  spec.expected = "enum " + std::string(kUnionName);
  spec.variants = {
      unit_variant<K::Bool>("Bool"),
      unit_variant<K::Int8>("Int8"),
      unit_variant<K::Int16>("Int16"),
      unit_variant<K::Int32>("Int32"),
      unit_variant<K::Int64>("Int64"),
      unit_variant<K::UInt8>("UInt8"),
      unit_variant<K::UInt16>("UInt16"),
      unit_variant<K::UInt32>("UInt32"),
      unit_variant<K::UInt64>("UInt64"),
      unit_variant<K::Float32>("Float32"),
      unit_variant<K::Float64>("Float64"),
      unit_variant<K::Utf8>("Utf8"),
      unit_variant<K::LargeUtf8>("LargeUtf8"),
      unit_variant<K::Binary>("Binary"),
      unit_variant<K::LargeBinary>("LargeBinary"),
      struct_variant<K::FixedSizeBinary, &fixed_size_binary_parameters>("FixedSizeBinary"),
      unit_variant<K::Date32>("Date32"),
      unit_variant<K::Date64>("Date64"),
      struct_variant<K::Timestamp, &timestamp_parameters>("Timestamp"),
      struct_variant<K::Time32, &time32_parameters>("Time32"),
      struct_variant<K::Time64, &time64_parameters>("Time64"),
      struct_variant<K::Decimal128, &decimal128_parameters>("Decimal128"),
      children_variant<K::List, ElementCodec>("List"),
      children_variant<K::Struct, record::Codec<std::vector<FieldSpec>>>("Struct"),
      struct_variant<K::Map, &map_parameters>("Map"),
      unit_variant<K::Variant>("Variant"),
  };
  for (const VariantSpec& variant : spec.variants) spec.tags.push_back(variant.tag);
  return spec;
}

}  // namespace

const record::Enumeration<TimeUnit>& describe(record::Tag<TimeUnit>) {
  static const record::Enumeration<TimeUnit> spec("TimeUnit", {{TimeUnit::Second, "Second"},
                                                               {TimeUnit::Millisecond, "Millisecond"},
                                                               {TimeUnit::Microsecond, "Microsecond"},
                                                               {TimeUnit::Nanosecond, "Nanosecond"}});
  return spec;
}

const record::UnionSpec& describe(record::Tag<DataTypeSpec>) {
  static const record::UnionSpec spec = data_type_union();
  return spec;
}

const record::RecordSpec& describe(record::Tag<FieldSpec>) {
  using namespace record;
  static const RecordSpec spec("FieldSpec", Unknown::Ignore,
                               {
                                   required<&FieldSpec::name>("name"),
                                   required<&FieldSpec::data_type>("data_type"),
                                   defaulted<&FieldSpec::nullable>("nullable"),
                                   defaulted_unless_empty<&FieldSpec::metadata>("metadata"),
                               });
  return spec;
}

}  // namespace velk::spec::table

namespace velk::ingest {

using spec::table::FieldSpec;

Json arrow_field_to_json(const FieldSpec& field) { return record::write_value(field); }

Json arrow_fields_to_json_array(const std::vector<FieldSpec>& fields) { return record::write_value(fields); }

void put_field_list_member(Json& object, std::string_view name, const std::vector<FieldSpec>& fields) {
  object[std::string(name)] = arrow_fields_to_json_array(fields);
}

void write_field_spec_json(std::string& out, const FieldSpec& field) {
  record::TextSink sink(out, record::TextSink::Layout::Compact);
  record::Codec<FieldSpec>::write(sink, field);
}

FieldSpec read_arrow_field_json(std::string_view text) { return record::read_from_text<FieldSpec>(text); }

std::vector<FieldSpec> read_field_spec_list_json(std::string_view text) {
  return record::read_from_text<std::vector<FieldSpec>>(text);
}

}  // namespace velk::ingest
