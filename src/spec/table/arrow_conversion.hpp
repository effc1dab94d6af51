#pragma once

// Table columns to and from Arrow fields and schemas, and the check that a
// column can travel on the ingest wire.

#include <string>
#include <vector>

#include "spec/table/arrow_type.hpp"
#include "spec/table/table_field.hpp"

namespace velk::spec::table {

ArrowType arrow_type_from_data_type_spec(const DataTypeSpec& type);
// The field's own metadata is not carried; a Variant column gets exactly
// the two extension entries.
ArrowField arrow_field_from_field_spec(const FieldSpec& field);
ArrowSchema arrow_schema_from_field_specs(const std::vector<FieldSpec>& fields);

// Throw TableSchemaError (UnsupportedType) for a type without a column type.
FieldSpec field_spec_from_arrow_field(const ArrowField& field);
// Every field converted, then every column checked for the wire.
std::vector<FieldSpec> field_specs_from_arrow_schema(const ArrowSchema& schema);

// Refuses UInt64, Date64, Time32, Time64 other than microseconds and
// Timestamp in seconds or milliseconds, at any depth. Throws
// TableSchemaError (UnsupportedType) naming the column path.
void check_wire_representable(const std::string& column, const DataTypeSpec& type);

}  // namespace velk::spec::table
