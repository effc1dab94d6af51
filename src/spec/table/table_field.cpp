#include "spec/table/table_field.hpp"

#include "spec/error/velk_error.hpp"

namespace velk::spec::table {
namespace {

constexpr std::string_view kUtcOffset = "+00:00";

bool is_micro_timestamp(const ArrowField& field, bool zoned) {
  return field.type.id == ArrowTypeId::Timestamp && field.type.unit == TimeUnit::Microsecond &&
         field.type.tz.has_value() == zoned;
}

FieldSpec plain_child(std::string name, DataTypeSpec type) {
  return FieldSpec{std::move(name), std::move(type), false, {}};
}

}  // namespace

DataTypeSpec DataTypeSpec::of(DataTypeKind kind) {
  DataTypeSpec spec;
  spec.kind = kind;
  return spec;
}

DataTypeSpec DataTypeSpec::fixed_size_binary(std::int32_t len) {
  DataTypeSpec spec = of(DataTypeKind::FixedSizeBinary);
  spec.len = len;
  return spec;
}

DataTypeSpec DataTypeSpec::timestamp(TimeUnit unit, std::optional<std::string> tz) {
  DataTypeSpec spec = of(DataTypeKind::Timestamp);
  spec.unit = unit;
  spec.tz = std::move(tz);
  return spec;
}

DataTypeSpec DataTypeSpec::time32(TimeUnit unit) {
  DataTypeSpec spec = of(DataTypeKind::Time32);
  spec.unit = unit;
  return spec;
}

DataTypeSpec DataTypeSpec::time64(TimeUnit unit) {
  DataTypeSpec spec = of(DataTypeKind::Time64);
  spec.unit = unit;
  return spec;
}

DataTypeSpec DataTypeSpec::decimal128(std::uint8_t precision, std::int8_t scale) {
  DataTypeSpec spec = of(DataTypeKind::Decimal128);
  spec.precision = precision;
  spec.scale = scale;
  return spec;
}

DataTypeSpec DataTypeSpec::list(FieldSpec element) {
  DataTypeSpec spec = of(DataTypeKind::List);
  spec.children.push_back(std::move(element));
  return spec;
}

DataTypeSpec DataTypeSpec::structure(std::vector<FieldSpec> children) {
  DataTypeSpec spec = of(DataTypeKind::Struct);
  spec.children = std::move(children);
  return spec;
}

DataTypeSpec DataTypeSpec::map(FieldSpec key, FieldSpec value) {
  DataTypeSpec spec = of(DataTypeKind::Map);
  spec.children.push_back(std::move(key));
  spec.children.push_back(std::move(value));
  return spec;
}

TableSchemaError::TableSchemaError(InvalidSchema failure) : failure_(failure), text_(std::move(failure.message)) {}

TableSchemaError::TableSchemaError(UnsupportedType failure)
    : failure_(failure), text_("unsupported type " + failure.data_type + " for field " + failure.column) {}

std::string_view timestamp_kind_name(TimestampKind kind) {
  switch (kind) {
    case TimestampKind::Ntz: return "TIMESTAMP_NTZ";
    case TimestampKind::Ltz: return "TIMESTAMP_LTZ";
    case TimestampKind::Tz: return "TIMESTAMP_TZ";
  }
  return "";
}

std::optional<TimestampKind> timestamp_kind_of(const ArrowType& type) {
  if (type.id == ArrowTypeId::Timestamp) return type.tz ? TimestampKind::Ltz : TimestampKind::Ntz;
  if (type.id == ArrowTypeId::Struct && type.children.size() == 2 && type.children[0].name == "utc" &&
      type.children[1].name == "local" && is_micro_timestamp(type.children[0], true) &&
      is_micro_timestamp(type.children[1], false)) {
    return TimestampKind::Tz;
  }
  return std::nullopt;
}

std::optional<TimestampKind> timestamp_kind_from_format(std::string_view format) {
  if (format == "timestamp-ntz" || format == "partial-date-time") return TimestampKind::Ntz;
  if (format == "date-time") return TimestampKind::Ltz;
  if (format == "timestamp-tz") return TimestampKind::Tz;
  return std::nullopt;
}

DataTypeSpec timestamp_kind_column_type(std::optional<TimestampKind> kind, DataTypeSpec fallback) {
  if (!kind) return fallback;
  switch (*kind) {
    case TimestampKind::Ntz: return DataTypeSpec::timestamp(TimeUnit::Microsecond, std::nullopt);
    case TimestampKind::Ltz: return DataTypeSpec::timestamp(TimeUnit::Microsecond, std::string(kUtcOffset));
    case TimestampKind::Tz:
      return DataTypeSpec::structure(
          {plain_child("utc", DataTypeSpec::timestamp(TimeUnit::Microsecond, std::string(kUtcOffset))),
           plain_child("local", DataTypeSpec::timestamp(TimeUnit::Microsecond, std::nullopt))});
  }
  return fallback;
}

std::vector<ArrowField> variant_struct_fields() {
  return {ArrowField{"metadata", arrow_type(ArrowTypeId::Binary), false, false, {}},
          ArrowField{"value", arrow_type(ArrowTypeId::Binary), false, false, {}}};
}

bool is_variant_field(const Metadata* metadata) {
  if (metadata == nullptr) return false;
  const auto name = metadata->find(std::string(kExtensionNameKey));
  if (name == metadata->end() || name->second != kVariantExtensionName) return false;
  const auto extension_metadata = metadata->find(std::string(kExtensionMetadataKey));
  return extension_metadata == metadata->end() || extension_metadata->second.empty();
}

VelkError TableSchemaError::to_velk_error() const {
  return VelkError(GandrelError(GandrelErrorKind::SchemaParse, {what()}));
}

}  // namespace velk::spec::table
