#pragma once

// Columns of ingest tables: a closed set of column types (Variant, for open
// JSON data, included), the three timestamp kinds and the module's error.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "spec/error/catalogue_failure.hpp"
#include "spec/table/arrow_type.hpp"

namespace velk::spec::table {

enum class DataTypeKind {
  Bool,
  Int8,
  Int16,
  Int32,
  Int64,
  UInt8,
  UInt16,
  UInt32,
  UInt64,
  Float32,
  Float64,
  Utf8,
  LargeUtf8,
  Binary,
  LargeBinary,
  FixedSizeBinary,  // len
  Date32,
  Date64,
  Timestamp,   // unit, tz
  Time32,      // unit
  Time64,      // unit
  Decimal128,  // precision, scale
  List,        // children[0]: the element field
  Struct,      // children
  Map,         // children[0]: key, children[1]: value
  Variant,
};

struct FieldSpec;

struct DataTypeSpec {
  DataTypeKind kind = DataTypeKind::Bool;
  std::int32_t len = 0;
  TimeUnit unit = TimeUnit::Second;
  std::optional<std::string> tz;
  std::uint8_t precision = 0;
  std::int8_t scale = 0;
  std::vector<FieldSpec> children;

  static DataTypeSpec of(DataTypeKind kind);
  static DataTypeSpec fixed_size_binary(std::int32_t len);
  static DataTypeSpec timestamp(TimeUnit unit, std::optional<std::string> tz);
  static DataTypeSpec time32(TimeUnit unit);
  static DataTypeSpec time64(TimeUnit unit);
  static DataTypeSpec decimal128(std::uint8_t precision, std::int8_t scale);
  static DataTypeSpec list(FieldSpec element);
  static DataTypeSpec structure(std::vector<FieldSpec> children);
  static DataTypeSpec map(FieldSpec key, FieldSpec value);

  friend bool operator==(const DataTypeSpec&, const DataTypeSpec&) = default;
};

// One column; like an Arrow field it admits null unless said otherwise.
struct FieldSpec {
  std::string name;
  DataTypeSpec data_type;
  bool nullable = true;
  Metadata metadata;

  friend bool operator==(const FieldSpec&, const FieldSpec&) = default;
};

struct InvalidSchema {
  std::string message;
  friend bool operator==(const InvalidSchema&, const InvalidSchema&) = default;
};

struct UnsupportedType {
  std::string column;     // field names from the outermost, joined by "."
  std::string data_type;  // the Arrow type's display text
  friend bool operator==(const UnsupportedType&, const UnsupportedType&) = default;
};

class TableSchemaError : public CatalogueFailure {
 public:
  explicit TableSchemaError(InvalidSchema failure);
  explicit TableSchemaError(UnsupportedType failure);

  const std::variant<InvalidSchema, UnsupportedType>& failure() const { return failure_; }
  // The message of InvalidSchema; "unsupported type {data_type} for field
  // {column}" for UnsupportedType.
  const char* what() const noexcept override { return text_.c_str(); }

  VelkError to_velk_error() const override;

 private:
  std::variant<InvalidSchema, UnsupportedType> failure_;
  std::string text_;
};

enum class TimestampKind { Ntz, Ltz, Tz };

// "TIMESTAMP_NTZ", "TIMESTAMP_LTZ", "TIMESTAMP_TZ".
std::string_view timestamp_kind_name(TimestampKind kind);

// The kind of an Arrow column type, if it is one of the three.
std::optional<TimestampKind> timestamp_kind_of(const ArrowType& type);
// The kind a JSON Schema `format` names ("partial-date-time" reads as NTZ).
std::optional<TimestampKind> timestamp_kind_from_format(std::string_view format);
// The column type of a kind, or the fallback when there is none.
DataTypeSpec timestamp_kind_column_type(std::optional<TimestampKind> kind, DataTypeSpec fallback);

inline constexpr std::string_view kExtensionNameKey = "ARROW:extension:name";
inline constexpr std::string_view kExtensionMetadataKey = "ARROW:extension:metadata";
inline constexpr std::string_view kVariantExtensionName = "arrow.parquet.variant";

// The two children of a Variant column: "metadata" and "value", Binary,
// not nullable.
std::vector<ArrowField> variant_struct_fields();

// True when the metadata marks a Variant column: the extension name is
// "arrow.parquet.variant" and the extension metadata is absent or empty.
bool is_variant_field(const Metadata* metadata);

}  // namespace velk::spec::table
