#pragma once

// The columns of an ingest table declared as a JSON Schema document: the
// root's `properties` in document order, open or mixed data as Variant
// columns, everything without one columnar type refused.

#include <string>
#include <utility>
#include <vector>

#include "base/value/json.hpp"
#include "spec/table/arrow_type.hpp"
#include "spec/table/table_field.hpp"

namespace velk::spec::table {

// Throws TableSchemaError (InvalidSchema).
ArrowSchema table_schema_from_json_schema(const Json& document);

// The columns of one object schema. `definitions` is the root's `$defs` or
// `definitions` object, or nullptr. Throws TableSchemaError (InvalidSchema).
std::vector<FieldSpec> table_fields_from_properties(const Json& object_schema, const Json* definitions);

// The column type of one subschema and whether it admits null. Throws
// TableSchemaError (InvalidSchema).
std::pair<DataTypeSpec, bool> column_type_from_json_schema(const Json& schema, const Json* definitions);

}  // namespace velk::spec::table
