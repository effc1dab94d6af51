#include "python/gandrel/table_schema_inputs.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "nanoarrow/nanoarrow.hpp"
#include "nanoarrow/nanoarrow_ipc.hpp"
#include "python/convert/conversion_failures.hpp"
#include "python/errors/boundary_errors.hpp"
#include "python/gandrel/ipc_text_output.hpp"
#include "spec/table/json_schema_table.hpp"

namespace velk::python {
namespace {

using spec::table::ArrowField;
using spec::table::ArrowType;
using spec::table::ArrowTypeId;
using spec::table::TimeUnit;

// The reader's refusal of a schema it cannot take apart.
struct SchemaReadFailure {
  std::string text;
};

TimeUnit time_unit_of(ArrowTimeUnit unit) {
  switch (unit) {
    case NANOARROW_TIME_UNIT_SECOND: return TimeUnit::Second;
    case NANOARROW_TIME_UNIT_MILLI: return TimeUnit::Millisecond;
    case NANOARROW_TIME_UNIT_MICRO: return TimeUnit::Microsecond;
    case NANOARROW_TIME_UNIT_NANO: return TimeUnit::Nanosecond;
  }
  return TimeUnit::Second;
}

spec::table::Metadata metadata_of(const char* metadata) {
  spec::table::Metadata entries;
  if (metadata == nullptr) return entries;
  ArrowMetadataReader reader{};
  if (ArrowMetadataReaderInit(&reader, metadata) != NANOARROW_OK) throw SchemaReadFailure{"invalid field metadata"};
  ArrowStringView key{};
  ArrowStringView value{};
  while (reader.remaining_keys > 0) {
    if (ArrowMetadataReaderRead(&reader, &key, &value) != NANOARROW_OK) {
      throw SchemaReadFailure{"invalid field metadata"};
    }
    entries.emplace(std::string(key.data, static_cast<std::size_t>(key.size_bytes)),
                    std::string(value.data, static_cast<std::size_t>(value.size_bytes)));
  }
  return entries;
}

ArrowField field_of(const ::ArrowSchema& schema);

std::vector<ArrowField> children_of(const ::ArrowSchema& schema) {
  std::vector<ArrowField> children;
  children.reserve(static_cast<std::size_t>(schema.n_children));
  for (std::int64_t i = 0; i < schema.n_children; ++i) children.push_back(field_of(*schema.children[i]));
  return children;
}

ArrowTypeId simple_type_id(ArrowType& type, ArrowSchemaView& view) {
  switch (view.type) {
    case NANOARROW_TYPE_NA: return ArrowTypeId::Null;
    case NANOARROW_TYPE_BOOL: return ArrowTypeId::Boolean;
    case NANOARROW_TYPE_INT8: return ArrowTypeId::Int8;
    case NANOARROW_TYPE_INT16: return ArrowTypeId::Int16;
    case NANOARROW_TYPE_INT32: return ArrowTypeId::Int32;
    case NANOARROW_TYPE_INT64: return ArrowTypeId::Int64;
    case NANOARROW_TYPE_UINT8: return ArrowTypeId::UInt8;
    case NANOARROW_TYPE_UINT16: return ArrowTypeId::UInt16;
    case NANOARROW_TYPE_UINT32: return ArrowTypeId::UInt32;
    case NANOARROW_TYPE_UINT64: return ArrowTypeId::UInt64;
    case NANOARROW_TYPE_HALF_FLOAT: return ArrowTypeId::Float16;
    case NANOARROW_TYPE_FLOAT: return ArrowTypeId::Float32;
    case NANOARROW_TYPE_DOUBLE: return ArrowTypeId::Float64;
    case NANOARROW_TYPE_STRING: return ArrowTypeId::Utf8;
    case NANOARROW_TYPE_LARGE_STRING: return ArrowTypeId::LargeUtf8;
    case NANOARROW_TYPE_STRING_VIEW: return ArrowTypeId::Utf8View;
    case NANOARROW_TYPE_BINARY: return ArrowTypeId::Binary;
    case NANOARROW_TYPE_LARGE_BINARY: return ArrowTypeId::LargeBinary;
    case NANOARROW_TYPE_BINARY_VIEW: return ArrowTypeId::BinaryView;
    case NANOARROW_TYPE_FIXED_SIZE_BINARY: type.width = view.fixed_size; return ArrowTypeId::FixedSizeBinary;
    case NANOARROW_TYPE_DATE32: return ArrowTypeId::Date32;
    case NANOARROW_TYPE_DATE64: return ArrowTypeId::Date64;
    case NANOARROW_TYPE_TIMESTAMP:
      type.unit = time_unit_of(view.time_unit);
      if (view.timezone != nullptr && view.timezone[0] != '\0') type.tz = view.timezone;
      return ArrowTypeId::Timestamp;
    case NANOARROW_TYPE_TIME32: type.unit = time_unit_of(view.time_unit); return ArrowTypeId::Time32;
    case NANOARROW_TYPE_TIME64: type.unit = time_unit_of(view.time_unit); return ArrowTypeId::Time64;
    case NANOARROW_TYPE_DURATION: type.unit = time_unit_of(view.time_unit); return ArrowTypeId::Duration;
    case NANOARROW_TYPE_DECIMAL32:
    case NANOARROW_TYPE_DECIMAL64:
    case NANOARROW_TYPE_DECIMAL128:
    case NANOARROW_TYPE_DECIMAL256:
      type.precision = static_cast<std::uint8_t>(view.decimal_precision);
      type.scale = static_cast<std::int8_t>(view.decimal_scale);
      if (view.type == NANOARROW_TYPE_DECIMAL32) return ArrowTypeId::Decimal32;
      if (view.type == NANOARROW_TYPE_DECIMAL64) return ArrowTypeId::Decimal64;
      if (view.type == NANOARROW_TYPE_DECIMAL128) return ArrowTypeId::Decimal128;
      return ArrowTypeId::Decimal256;
    case NANOARROW_TYPE_LIST: return ArrowTypeId::List;
    case NANOARROW_TYPE_LARGE_LIST: return ArrowTypeId::LargeList;
    case NANOARROW_TYPE_FIXED_SIZE_LIST: type.width = view.fixed_size; return ArrowTypeId::FixedSizeList;
    case NANOARROW_TYPE_LIST_VIEW: return ArrowTypeId::ListView;
    case NANOARROW_TYPE_LARGE_LIST_VIEW: return ArrowTypeId::LargeListView;
    case NANOARROW_TYPE_STRUCT: return ArrowTypeId::Struct;
    case NANOARROW_TYPE_MAP: return ArrowTypeId::Map;
    case NANOARROW_TYPE_SPARSE_UNION:
    case NANOARROW_TYPE_DENSE_UNION: return ArrowTypeId::Union;
    case NANOARROW_TYPE_RUN_END_ENCODED: return ArrowTypeId::RunEndEncoded;
    case NANOARROW_TYPE_INTERVAL_MONTHS:
      type.interval_unit = spec::table::IntervalUnit::YearMonth;
      return ArrowTypeId::Interval;
    case NANOARROW_TYPE_INTERVAL_DAY_TIME:
      type.interval_unit = spec::table::IntervalUnit::DayTime;
      return ArrowTypeId::Interval;
    case NANOARROW_TYPE_INTERVAL_MONTH_DAY_NANO:
      type.interval_unit = spec::table::IntervalUnit::MonthDayNano;
      return ArrowTypeId::Interval;
    default: throw SchemaReadFailure{std::string("unsupported Arrow format `") + view.schema->format + "`"};
  }
}

ArrowField field_of(const ::ArrowSchema& schema) {
  ArrowSchemaView view{};
  ArrowError error{};
  if (ArrowSchemaViewInit(&view, &schema, &error) != NANOARROW_OK) throw SchemaReadFailure{error.message};
  ArrowField field;
  field.name = schema.name == nullptr ? "" : schema.name;
  field.nullable = (schema.flags & ARROW_FLAG_NULLABLE) != 0;
  field.metadata = metadata_of(schema.metadata);
  if (schema.dictionary != nullptr) {
    field.dict_is_ordered = (schema.flags & ARROW_FLAG_DICTIONARY_ORDERED) != 0;
    // The view names a dictionary by its own type; the index type is the
    // storage type.
    ArrowSchemaView index_view = view;
    index_view.type = view.storage_type;
    ArrowType key;
    key.id = simple_type_id(key, index_view);
    field.type.id = ArrowTypeId::Dictionary;
    field.type.arguments = {std::move(key), field_of(*schema.dictionary).type};
    return field;
  }
  field.type.id = simple_type_id(field.type, view);
  if (field.type.id == ArrowTypeId::Map) field.type.sorted = (schema.flags & ARROW_FLAG_MAP_KEYS_SORTED) != 0;
  field.type.children = children_of(schema);
  return field;
}

char unit_letter(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Second: return 's';
    case TimeUnit::Millisecond: return 'm';
    case TimeUnit::Microsecond: return 'u';
    case TimeUnit::Nanosecond: return 'n';
  }
  return 's';
}

// The Arrow C format string of a type (without its children).
std::string c_format(const ArrowType& type) {
  const std::string width = std::to_string(type.width);
  const std::string decimal = "d:" + std::to_string(type.precision) + "," + std::to_string(type.scale);
  switch (type.id) {
    case ArrowTypeId::Null: return "n";
    case ArrowTypeId::Boolean: return "b";
    case ArrowTypeId::Int8: return "c";
    case ArrowTypeId::Int16: return "s";
    case ArrowTypeId::Int32: return "i";
    case ArrowTypeId::Int64: return "l";
    case ArrowTypeId::UInt8: return "C";
    case ArrowTypeId::UInt16: return "S";
    case ArrowTypeId::UInt32: return "I";
    case ArrowTypeId::UInt64: return "L";
    case ArrowTypeId::Float16: return "e";
    case ArrowTypeId::Float32: return "f";
    case ArrowTypeId::Float64: return "g";
    case ArrowTypeId::Timestamp: return std::string("ts") + unit_letter(type.unit) + ":" + type.tz.value_or("");
    case ArrowTypeId::Date32: return "tdD";
    case ArrowTypeId::Date64: return "tdm";
    case ArrowTypeId::Time32:
    case ArrowTypeId::Time64: return std::string("tt") + unit_letter(type.unit);
    case ArrowTypeId::Duration: return std::string("tD") + unit_letter(type.unit);
    case ArrowTypeId::Interval:
      if (type.interval_unit == spec::table::IntervalUnit::YearMonth) return "tiM";
      return type.interval_unit == spec::table::IntervalUnit::DayTime ? "tiD" : "tin";
    case ArrowTypeId::Binary: return "z";
    case ArrowTypeId::FixedSizeBinary: return "w:" + width;
    case ArrowTypeId::LargeBinary: return "Z";
    case ArrowTypeId::BinaryView: return "vz";
    case ArrowTypeId::Utf8: return "u";
    case ArrowTypeId::LargeUtf8: return "U";
    case ArrowTypeId::Utf8View: return "vu";
    case ArrowTypeId::List: return "+l";
    case ArrowTypeId::ListView: return "+vl";
    case ArrowTypeId::FixedSizeList: return "+w:" + width;
    case ArrowTypeId::LargeList: return "+L";
    case ArrowTypeId::LargeListView: return "+vL";
    case ArrowTypeId::Struct: return "+s";
    case ArrowTypeId::Map: return "+m";
    case ArrowTypeId::RunEndEncoded: return "+r";
    case ArrowTypeId::Decimal32: return decimal + ",32";
    case ArrowTypeId::Decimal64: return decimal + ",64";
    case ArrowTypeId::Decimal128: return decimal;
    case ArrowTypeId::Decimal256: return decimal + ",256";
    case ArrowTypeId::Union:
    case ArrowTypeId::Dictionary: break;
  }
  throw SchemaReadFailure{"no Arrow C form for " + spec::table::display_text(type)};
}

void check(ArrowErrorCode code) {
  if (code != NANOARROW_OK) throw SchemaReadFailure{"Arrow schema allocation failed"};
}

// Fills `out` (not yet initialised) with the field: name, format,
// flags, metadata, children, and the dictionary's value type.
void describe_c_field(const ArrowField& field, ::ArrowSchema* out) {
  const bool dictionary = field.type.id == ArrowTypeId::Dictionary && field.type.arguments.size() == 2;
  const ArrowType& own = dictionary ? field.type.arguments[0] : field.type;
  ArrowSchemaInit(out);
  check(ArrowSchemaSetFormat(out, c_format(own).c_str()));
  check(ArrowSchemaSetName(out, field.name.c_str()));
  out->flags = field.nullable ? ARROW_FLAG_NULLABLE : 0;
  if (field.type.id == ArrowTypeId::Map && field.type.sorted) out->flags |= ARROW_FLAG_MAP_KEYS_SORTED;
  if (!field.metadata.empty()) {
    nanoarrow::UniqueBuffer metadata;
    check(ArrowMetadataBuilderInit(metadata.get(), nullptr));
    for (const auto& [key, value] : field.metadata) {
      check(ArrowMetadataBuilderAppend(metadata.get(), ArrowCharView(key.c_str()), ArrowCharView(value.c_str())));
    }
    check(ArrowSchemaSetMetadata(out, reinterpret_cast<const char*>(metadata->data)));
  }
  check(ArrowSchemaAllocateChildren(out, static_cast<std::int64_t>(own.children.size())));
  for (std::size_t i = 0; i < own.children.size(); ++i) describe_c_field(own.children[i], out->children[i]);
  if (dictionary) {
    if (field.dict_is_ordered) out->flags |= ARROW_FLAG_DICTIONARY_ORDERED;
    check(ArrowSchemaAllocateDictionary(out));
    ArrowField values;
    values.type = field.type.arguments[1];
    describe_c_field(values, out->dictionary);
  }
}

}  // namespace

spec::table::ArrowSchema table_schema_from_json_text(std::string_view field, std::string_view text) {
  Json document;
  try {
    document = json::parse_json_text(text);
  } catch (const ReadError& failure) {
    throw field_invalid_error(field, failure);
  }
  return spec::table::table_schema_from_json_schema(document);
}

spec::table::ArrowSchema table_schema_from_ipc(std::string_view field, std::string_view bytes) {
  nanoarrow::ipc::UniqueInputStream input;
  nanoarrow::UniqueBuffer buffer;
  ArrowBufferAppend(buffer.get(), bytes.data(), static_cast<std::int64_t>(bytes.size()));
  ArrowIpcInputStreamInitBuffer(input.get(), buffer.get());
  nanoarrow::UniqueArrayStream stream;
  ArrowIpcArrayStreamReaderInit(stream.get(), input.get(), nullptr);
  nanoarrow::UniqueSchema schema;
  if (stream->get_schema(stream.get(), schema.get()) != NANOARROW_OK) {
    const char* reason = stream->get_last_error(stream.get());
    throw field_invalid_error(field, reason == nullptr ? "invalid Arrow IPC stream" : reason);
  }
  try {
    spec::table::ArrowSchema result;
    result.metadata = metadata_of(schema->metadata);
    result.fields = children_of(*schema.get());
    return result;
  } catch (const SchemaReadFailure& failure) {
    throw field_invalid_error(field, failure.text);
  }
}

std::string schema_only_ipc(const spec::table::ArrowSchema& schema) {
  nanoarrow::UniqueSchema c_schema;
  ArrowField root;
  root.type = spec::table::arrow_nested(ArrowTypeId::Struct, schema.fields);
  root.nullable = false;
  root.metadata = schema.metadata;
  std::string bytes;
  try {
    describe_c_field(root, c_schema.get());
  } catch (const SchemaReadFailure& failure) {
    throw gandrel_boundary_error(failure.text);
  }
  nanoarrow::ipc::UniqueOutputStream output = text_output_stream(bytes);
  nanoarrow::ipc::UniqueWriter writer;
  ArrowError error{};
  if (ArrowIpcWriterInit(writer.get(), output.get()) != NANOARROW_OK ||
      ArrowIpcWriterWriteSchema(writer.get(), c_schema.get(), &error) != NANOARROW_OK ||
      ArrowIpcWriterWriteArrayView(writer.get(), nullptr, &error) != NANOARROW_OK) {
    throw gandrel_boundary_error(error.message);
  }
  return bytes;
}

}  // namespace velk::python
