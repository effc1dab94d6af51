#include "spec/table/arrow_conversion.hpp"

namespace velk::spec::table {
namespace {

ArrowTypeId plain_arrow_id(DataTypeKind kind) {
  switch (kind) {
    case DataTypeKind::Bool: return ArrowTypeId::Boolean;
    case DataTypeKind::Int8: return ArrowTypeId::Int8;
    case DataTypeKind::Int16: return ArrowTypeId::Int16;
    case DataTypeKind::Int32: return ArrowTypeId::Int32;
    case DataTypeKind::Int64: return ArrowTypeId::Int64;
    case DataTypeKind::UInt8: return ArrowTypeId::UInt8;
    case DataTypeKind::UInt16: return ArrowTypeId::UInt16;
    case DataTypeKind::UInt32: return ArrowTypeId::UInt32;
    case DataTypeKind::UInt64: return ArrowTypeId::UInt64;
    case DataTypeKind::Float32: return ArrowTypeId::Float32;
    case DataTypeKind::Float64: return ArrowTypeId::Float64;
    case DataTypeKind::Utf8: return ArrowTypeId::Utf8;
    case DataTypeKind::LargeUtf8: return ArrowTypeId::LargeUtf8;
    case DataTypeKind::Binary: return ArrowTypeId::Binary;
    case DataTypeKind::LargeBinary: return ArrowTypeId::LargeBinary;
    case DataTypeKind::Date32: return ArrowTypeId::Date32;
    case DataTypeKind::Date64: return ArrowTypeId::Date64;
    default: return ArrowTypeId::Null;
  }
}

std::optional<DataTypeKind> plain_kind(ArrowTypeId id) {
  switch (id) {
    case ArrowTypeId::Boolean: return DataTypeKind::Bool;
    case ArrowTypeId::Int8: return DataTypeKind::Int8;
    case ArrowTypeId::Int16: return DataTypeKind::Int16;
    case ArrowTypeId::Int32: return DataTypeKind::Int32;
    case ArrowTypeId::Int64: return DataTypeKind::Int64;
    case ArrowTypeId::UInt8: return DataTypeKind::UInt8;
    case ArrowTypeId::UInt16: return DataTypeKind::UInt16;
    case ArrowTypeId::UInt32: return DataTypeKind::UInt32;
    case ArrowTypeId::UInt64: return DataTypeKind::UInt64;
    case ArrowTypeId::Float32: return DataTypeKind::Float32;
    case ArrowTypeId::Float64: return DataTypeKind::Float64;
    case ArrowTypeId::Utf8: return DataTypeKind::Utf8;
    case ArrowTypeId::LargeUtf8: return DataTypeKind::LargeUtf8;
    case ArrowTypeId::Binary: return DataTypeKind::Binary;
    case ArrowTypeId::LargeBinary: return DataTypeKind::LargeBinary;
    case ArrowTypeId::Date32: return DataTypeKind::Date32;
    case ArrowTypeId::Date64: return DataTypeKind::Date64;
    default: return std::nullopt;
  }
}

[[noreturn]] void refuse_arrow_type(const ArrowType& type) {
  throw TableSchemaError(UnsupportedType{"", display_text(type)});
}

// Converts one field; a failure below it gets the field's name in front of
// its column path.
FieldSpec convert_field(const ArrowField& field);

DataTypeSpec convert_type(const ArrowType& type) {
  if (const auto kind = plain_kind(type.id)) return DataTypeSpec::of(*kind);
  switch (type.id) {
    case ArrowTypeId::Timestamp: return DataTypeSpec::timestamp(type.unit, type.tz);
    case ArrowTypeId::Time32: return DataTypeSpec::time32(type.unit);
    case ArrowTypeId::Time64: return DataTypeSpec::time64(type.unit);
    case ArrowTypeId::FixedSizeBinary: return DataTypeSpec::fixed_size_binary(type.width);
    case ArrowTypeId::Decimal128: return DataTypeSpec::decimal128(type.precision, type.scale);
    case ArrowTypeId::List: return DataTypeSpec::list(convert_field(type.children.at(0)));
    case ArrowTypeId::Struct: {
      std::vector<FieldSpec> children;
      for (const auto& child : type.children) children.push_back(convert_field(child));
      return DataTypeSpec::structure(std::move(children));
    }
    case ArrowTypeId::Map: {
      const ArrowType& entries = type.children.at(0).type;
      if (entries.id != ArrowTypeId::Struct || entries.children.size() != 2) refuse_arrow_type(type);
      auto key = convert_field(entries.children[0]);
      return DataTypeSpec::map(std::move(key), convert_field(entries.children[1]));
    }
    default: refuse_arrow_type(type);
  }
}

FieldSpec convert_field(const ArrowField& field) {
  try {
    FieldSpec spec;
    spec.name = field.name;
    const bool variant = is_variant_field(&field.metadata);
    spec.data_type = variant ? DataTypeSpec::of(DataTypeKind::Variant) : convert_type(field.type);
    spec.nullable = field.nullable;
    spec.metadata = field.metadata;
    if (variant) {
      spec.metadata.erase(std::string(kExtensionNameKey));
      spec.metadata.erase(std::string(kExtensionMetadataKey));
    }
    return spec;
  } catch (const TableSchemaError& error) {
    const auto& failure = std::get<UnsupportedType>(error.failure());
    const std::string column = failure.column.empty() ? field.name : field.name + "." + failure.column;
    throw TableSchemaError(UnsupportedType{column, failure.data_type});
  }
}

bool refused_on_wire(const DataTypeSpec& type) {
  switch (type.kind) {
    case DataTypeKind::UInt64:
    case DataTypeKind::Date64:
    case DataTypeKind::Time32: return true;
    case DataTypeKind::Time64: return type.unit != TimeUnit::Microsecond;
    case DataTypeKind::Timestamp: return type.unit == TimeUnit::Second || type.unit == TimeUnit::Millisecond;
    default: return false;
  }
}

}  // namespace

ArrowType arrow_type_from_data_type_spec(const DataTypeSpec& type) {
  switch (type.kind) {
    case DataTypeKind::FixedSizeBinary: {
      ArrowType arrow = arrow_type(ArrowTypeId::FixedSizeBinary);
      arrow.width = type.len;
      return arrow;
    }
    case DataTypeKind::Timestamp: return arrow_timestamp(type.unit, type.tz);
    case DataTypeKind::Time32: return arrow_with_unit(ArrowTypeId::Time32, type.unit);
    case DataTypeKind::Time64: return arrow_with_unit(ArrowTypeId::Time64, type.unit);
    case DataTypeKind::Decimal128: return arrow_decimal(ArrowTypeId::Decimal128, type.precision, type.scale);
    case DataTypeKind::List: return arrow_nested(ArrowTypeId::List, {arrow_field_from_field_spec(type.children.at(0))});
    case DataTypeKind::Struct: {
      std::vector<ArrowField> children;
      for (const auto& child : type.children) children.push_back(arrow_field_from_field_spec(child));
      return arrow_nested(ArrowTypeId::Struct, std::move(children));
    }
    case DataTypeKind::Map: {
      ArrowField entries{"key_value",
                         arrow_nested(ArrowTypeId::Struct, {arrow_field_from_field_spec(type.children.at(0)),
                                                            arrow_field_from_field_spec(type.children.at(1))}),
                         false,
                         false,
                         {}};
      ArrowType map = arrow_nested(ArrowTypeId::Map, {std::move(entries)});
      map.sorted = false;
      return map;
    }
    case DataTypeKind::Variant: return arrow_nested(ArrowTypeId::Struct, variant_struct_fields());
    default: return arrow_type(plain_arrow_id(type.kind));
  }
}

ArrowField arrow_field_from_field_spec(const FieldSpec& field) {
  ArrowField arrow{field.name, arrow_type_from_data_type_spec(field.data_type), field.nullable, false, {}};
  if (field.data_type.kind == DataTypeKind::Variant) {
    arrow.metadata.emplace(kExtensionNameKey, kVariantExtensionName);
    arrow.metadata.emplace(kExtensionMetadataKey, "");
  }
  return arrow;
}

ArrowSchema arrow_schema_from_field_specs(const std::vector<FieldSpec>& fields) {
  ArrowSchema schema;
  for (const auto& field : fields) schema.fields.push_back(arrow_field_from_field_spec(field));
  return schema;
}

FieldSpec field_spec_from_arrow_field(const ArrowField& field) { return convert_field(field); }

std::vector<FieldSpec> field_specs_from_arrow_schema(const ArrowSchema& schema) {
  std::vector<FieldSpec> fields;
  for (const auto& field : schema.fields) fields.push_back(field_spec_from_arrow_field(field));
  for (const auto& field : fields) check_wire_representable(field.name, field.data_type);
  return fields;
}

void check_wire_representable(const std::string& column, const DataTypeSpec& type) {
  if (refused_on_wire(type)) {
    throw TableSchemaError(UnsupportedType{column, display_text(arrow_type_from_data_type_spec(type))});
  }
  if (type.kind == DataTypeKind::List || type.kind == DataTypeKind::Struct || type.kind == DataTypeKind::Map) {
    for (const auto& child : type.children) check_wire_representable(column + "." + child.name, child.data_type);
  }
}

}  // namespace velk::spec::table
