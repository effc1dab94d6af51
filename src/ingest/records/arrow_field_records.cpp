#include "ingest/records/arrow_field_records.hpp"

#include <utility>

#include "base/record/record.hpp"

namespace velk::ingest {

namespace {

// A field description held behind a pointer, as the nested types hold
// theirs.
struct SharedFieldCodec {
  static std::shared_ptr<const FieldSpec> read(record::Source& source) {
    return std::make_shared<const FieldSpec>(record::Codec<FieldSpec>::read(source));
  }
  static void write(record::Sink& sink, const std::shared_ptr<const FieldSpec>& field) {
    record::Codec<FieldSpec>::write(sink, *field);
  }
};

struct ListCodec {
  static data_type::List read(record::Source& source) { return {SharedFieldCodec::read(source)}; }
  static void write(record::Sink& sink, const data_type::List& list) { SharedFieldCodec::write(sink, list.element); }
};

struct StructCodec {
  static data_type::Struct read(record::Source& source) {
    return {record::Codec<std::vector<FieldSpec>>::read(source)};
  }
  static void write(record::Sink& sink, const data_type::Struct& type) {
    record::Codec<std::vector<FieldSpec>>::write(sink, type.children);
  }
};

}  // namespace

const record::Enumeration<TimeUnit>& describe(record::Tag<TimeUnit>) {
  static const record::Enumeration<TimeUnit> spec("TimeUnit", {{TimeUnit::Second, "Second"},
                                                               {TimeUnit::Millisecond, "Millisecond"},
                                                               {TimeUnit::Microsecond, "Microsecond"},
                                                               {TimeUnit::Nanosecond, "Nanosecond"}});
  return spec;
}

namespace data_type {

const record::RecordSpec& describe(record::Tag<FixedSizeBinary>) {
  using namespace record;
  static const RecordSpec spec("FixedSizeBinary", Unknown::Ignore, {required<&FixedSizeBinary::len>("len")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<Timestamp>) {
  using namespace record;
  static const RecordSpec spec("Timestamp", Unknown::Ignore,
                               {
                                   required<&Timestamp::unit>("unit"),
                                   written_as_null(leave_off(optional<&Timestamp::tz>("tz"))),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<Time32>) {
  using namespace record;
  static const RecordSpec spec("Time32", Unknown::Ignore, {required<&Time32::unit>("unit")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<Time64>) {
  using namespace record;
  static const RecordSpec spec("Time64", Unknown::Ignore, {required<&Time64::unit>("unit")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<Decimal128>) {
  using namespace record;
  static const RecordSpec spec("Decimal128", Unknown::Ignore,
                               {
                                   required<&Decimal128::precision>("precision"),
                                   required<&Decimal128::scale>("scale"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<Map>) {
  using namespace record;
  static const RecordSpec spec("Map", Unknown::Ignore,
                               {
                                   required<&Map::key, SharedFieldCodec>("key"),
                                   required<&Map::value, SharedFieldCodec>("value"),
                               });
  return spec;
}

}  // namespace data_type

const record::UnionSpec& describe(record::Tag<DataTypeSpec>) {
  using namespace record;
  namespace dt = data_type;
  static const UnionSpec spec = UnionDecl<DataTypeSpec>::externally_tagged("DataTypeSpec")
                                    .unit_variant<dt::Bool>("Bool", "Bool")
                                    .unit_variant<dt::Int8>("Int8", "Int8")
                                    .unit_variant<dt::Int16>("Int16", "Int16")
                                    .unit_variant<dt::Int32>("Int32", "Int32")
                                    .unit_variant<dt::Int64>("Int64", "Int64")
                                    .unit_variant<dt::UInt8>("UInt8", "UInt8")
                                    .unit_variant<dt::UInt16>("UInt16", "UInt16")
                                    .unit_variant<dt::UInt32>("UInt32", "UInt32")
                                    .unit_variant<dt::UInt64>("UInt64", "UInt64")
                                    .unit_variant<dt::Float32>("Float32", "Float32")
                                    .unit_variant<dt::Float64>("Float64", "Float64")
                                    .unit_variant<dt::Utf8>("Utf8", "Utf8")
                                    .unit_variant<dt::LargeUtf8>("LargeUtf8", "LargeUtf8")
                                    .unit_variant<dt::Binary>("Binary", "Binary")
                                    .unit_variant<dt::LargeBinary>("LargeBinary", "LargeBinary")
                                    .struct_variant<dt::FixedSizeBinary>("FixedSizeBinary", "FixedSizeBinary")
                                    .unit_variant<dt::Date32>("Date32", "Date32")
                                    .unit_variant<dt::Date64>("Date64", "Date64")
                                    .struct_variant<dt::Timestamp>("Timestamp", "Timestamp")
                                    .struct_variant<dt::Time32>("Time32", "Time32")
                                    .struct_variant<dt::Time64>("Time64", "Time64")
                                    .struct_variant<dt::Decimal128>("Decimal128", "Decimal128")
                                    .variant<dt::List, ListCodec>("List")
                                    .variant<dt::Struct, StructCodec>("Struct")
                                    .struct_variant<dt::Map>("Map", "Map")
                                    .unit_variant<dt::Variant>("Variant", "Variant");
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
