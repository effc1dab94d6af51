// The Python class `DataSchema` of velk.data: a Data card's ordered columns.
#include <string>
#include <utility>

#include "python/binding/binding.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/data/data_classes.hpp"
#include "python/data/field_spec_class.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/model_data/data_parts.hpp"

namespace velk::python {
namespace {

using spec::DataSchema;
using spec::FieldSpec;

DataSchema make_data_schema(PyObject* columns) {
  DataSchema schema;
  if (columns == nullptr || columns == Py_None) return schema;
  Ref iterator = converting_python_errors([&] { return Ref::checked(PyObject_GetIter(columns)); });
  while (true) {
    Ref item = converting_python_errors([&] {
      Ref next = Ref::steal(PyIter_Next(iterator.get()));
      if (!next && PyErr_Occurred() != nullptr) PythonError::throw_pending();
      return next;
    });
    if (!item) break;
    schema.columns.push_back(field_spec_from_python(item.get()));
  }
  return schema;
}

const std::string& check_column_name(const std::string& name) {
  if (spec::is_valid_identifier(name, 1)) return name;
  Json details = Json::object();
  details["field"] = "name";
  details["value"] = name;
  details["source"] = spec::identifier_error_text(spec::IdentifierErrorKind::InvalidToken);
  throw spec::VelkError(spec::VelkErrorKind::DataValidation, "invalid schema column name: " + name, std::move(details));
}

const FieldSpec* find_column(const DataSchema& schema, const std::string& name) {
  check_column_name(name);
  for (const FieldSpec& column : schema.columns) {
    if (column.name == name) return &column;
  }
  return nullptr;
}

Ref schema_columns(const DataSchema& schema) { return field_specs_into_python_list(schema.columns); }
bool schema_is_empty(const DataSchema& schema) { return schema.columns.empty(); }
bool schema_contains_column(const DataSchema& schema, std::string name) { return find_column(schema, name) != nullptr; }

Ref schema_column(const DataSchema& schema, std::string name) {
  const FieldSpec* column = find_column(schema, name);
  return column == nullptr ? Ref::borrow(Py_None) : field_spec_into_python(*column);
}

std::vector<std::string> schema_column_names(const DataSchema& schema) {
  std::vector<std::string> names;
  names.reserve(schema.columns.size());
  for (const FieldSpec& column : schema.columns) names.push_back(column.name);
  return names;
}

Ref schema_to_dict(const DataSchema& schema) {
  Json object = Json::object();
  if (!schema.columns.empty()) json_value_put_field_specs(object, "columns", schema.columns);
  return json_value_into_python(object);
}

constexpr std::string_view kColumnNameErrors =
    "\n\n# Errors\n\nReturns `VELK_DATA_400_VALIDATION` when `name` is not a valid column\nname.";

}  // namespace

template <>
const ClassSpec& class_spec<DataSchema>() {
  static const ClassSpec spec =
      ClassBuilder<DataSchema>("DataSchema", "velk.data", "Python-facing wrapper for a Velk `DataSchema`.")
          .constructor<"__new__(columns: Iterable[velk.data.FieldSpec | JsonObject] | None = None)",
                       &make_data_schema>()
          .getter<&schema_columns, "list[velk.data.FieldSpec]">("columns", "Fields in schema order.")
          .getter<&schema_columns, "list[velk.data.FieldSpec]">("fields", "Alias of `columns`.")
          .method<"is_empty()", &schema_is_empty>("Return `true` when the schema has no fields.")
          .method<"contains_column(name)", &schema_contains_column>("Return whether a field named `name` exists." +
                                                                    std::string(kColumnNameErrors))
          .method<"column(name) -> velk.data.FieldSpec | None", &schema_column>(
              "Return the field named `name`, or `None` when it is absent." + std::string(kColumnNameErrors))
          .method<"column_names()", &schema_column_names>("Return field names in schema order.")
          .method<"to_dict() -> JsonObject", &schema_to_dict>(
              "Return this schema as a JSON-compatible spec dictionary.\n\n# Errors\n\nReturns a Velk error when JSON "
              "conversion fails.")
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
