#pragma once

// The columns of an ingest table as gandrel describes them: one record per
// Arrow field with its name, data type, nullability and metadata. (The card
// model's FieldSpec of data cards is another record.)

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record/declare.hpp"
#include "base/value/json.hpp"

namespace velk::ingest {

struct FieldSpec;

enum class TimeUnit { Second, Millisecond, Microsecond, Nanosecond };
const record::Enumeration<TimeUnit>& describe(record::Tag<TimeUnit>);

// The data types, each named by its Arrow spelling.
namespace data_type {
struct Bool {};
struct Int8 {};
struct Int16 {};
struct Int32 {};
struct Int64 {};
struct UInt8 {};
struct UInt16 {};
struct UInt32 {};
struct UInt64 {};
struct Float32 {};
struct Float64 {};
struct Utf8 {};
struct LargeUtf8 {};
struct Binary {};
struct LargeBinary {};
struct FixedSizeBinary {
  std::int32_t len = 0;
};
struct Date32 {};
struct Date64 {};
struct Timestamp {
  TimeUnit unit = TimeUnit::Second;
  std::optional<std::string> tz;
};
struct Time32 {
  TimeUnit unit = TimeUnit::Second;
};
struct Time64 {
  TimeUnit unit = TimeUnit::Second;
};
struct Decimal128 {
  std::uint8_t precision = 0;
  std::int8_t scale = 0;
};
struct List {
  std::shared_ptr<const FieldSpec> element;
};
struct Struct {
  std::vector<FieldSpec> children;
};
struct Map {
  std::shared_ptr<const FieldSpec> key;
  std::shared_ptr<const FieldSpec> value;
};
// A column of Parquet Variant values.
struct Variant {};

const record::RecordSpec& describe(record::Tag<FixedSizeBinary>);
const record::RecordSpec& describe(record::Tag<Timestamp>);
const record::RecordSpec& describe(record::Tag<Time32>);
const record::RecordSpec& describe(record::Tag<Time64>);
const record::RecordSpec& describe(record::Tag<Decimal128>);
const record::RecordSpec& describe(record::Tag<Map>);
}  // namespace data_type

// Written as the spelling alone without parameters, else as an object of
// one member named by the spelling; read from either form (a parameterised
// type needs its parameters).
struct DataTypeSpec
    : std::variant<data_type::Bool, data_type::Int8, data_type::Int16, data_type::Int32, data_type::Int64,
                   data_type::UInt8, data_type::UInt16, data_type::UInt32, data_type::UInt64, data_type::Float32,
                   data_type::Float64, data_type::Utf8, data_type::LargeUtf8, data_type::Binary, data_type::LargeBinary,
                   data_type::FixedSizeBinary, data_type::Date32, data_type::Date64, data_type::Timestamp,
                   data_type::Time32, data_type::Time64, data_type::Decimal128, data_type::List, data_type::Struct,
                   data_type::Map, data_type::Variant> {
  using variant::variant;
};
const record::UnionSpec& describe(record::Tag<DataTypeSpec>);

// `nullable` is true when missing; `metadata` is kept sorted by key and
// written only when not empty.
struct FieldSpec {
  std::string name;
  DataTypeSpec data_type;
  bool nullable = true;
  std::map<std::string, std::string> metadata;
};
const record::RecordSpec& describe(record::Tag<FieldSpec>);

Json arrow_field_to_json(const FieldSpec& field);
Json arrow_fields_to_json_array(const std::vector<FieldSpec>& fields);
// Adds the member `name` holding the fields' array.
void put_field_list_member(Json& object, std::string_view name, const std::vector<FieldSpec>& fields);
// Appends the field as compact JSON text.
void write_field_spec_json(std::string& out, const FieldSpec& field);

// Throw the record reader's ReadError.
FieldSpec read_arrow_field_json(std::string_view text);
std::vector<FieldSpec> read_field_spec_list_json(std::string_view text);

}  // namespace velk::ingest
