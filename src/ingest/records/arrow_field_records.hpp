#pragma once

// The JSON form of the columns of an ingest table as gandrel describes
// them: one object per Arrow field with its name, data type, nullability
// and metadata. The records themselves are the table schema module's.

#include <string>
#include <string_view>
#include <vector>

#include "base/record/declare.hpp"
#include "base/value/json.hpp"
#include "spec/table/table_field.hpp"

namespace velk::spec::table {

// Declared next to the records so that the record layer finds them.
const record::Enumeration<TimeUnit>& describe(record::Tag<TimeUnit>);
// Written as the spelling alone without parameters, else as an object of
// one member named by the spelling; read from either form (a parameterised
// type needs its parameters).
const record::UnionSpec& describe(record::Tag<DataTypeSpec>);
// `nullable` is true when missing; `metadata` is written only when not
// empty.
const record::RecordSpec& describe(record::Tag<FieldSpec>);

}  // namespace velk::spec::table

namespace velk::ingest {

Json arrow_field_to_json(const spec::table::FieldSpec& field);
Json arrow_fields_to_json_array(const std::vector<spec::table::FieldSpec>& fields);
// Adds the member `name` holding the fields' array.
void put_field_list_member(Json& object, std::string_view name, const std::vector<spec::table::FieldSpec>& fields);
// Appends the field as compact JSON text.
void write_field_spec_json(std::string& out, const spec::table::FieldSpec& field);

// Throw the record reader's ReadError.
spec::table::FieldSpec read_arrow_field_json(std::string_view text);
std::vector<spec::table::FieldSpec> read_field_spec_list_json(std::string_view text);

}  // namespace velk::ingest
