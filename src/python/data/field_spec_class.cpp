#include "python/data/field_spec_class.hpp"

#include <optional>
#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "python/binding/arguments.hpp"
#include "python/binding/type_name.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/dim_class.hpp"
#include "python/data/interface_errors.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::python {
namespace {

using spec::Dim;
using spec::FieldSpec;

// `nullable`: a bool, or NumPy's bool_.
struct NullableFlag {
  bool value = false;
};

[[noreturn]] void throw_argument_type_error(std::string_view parameter, std::string_view message) {
  throw argument_error(parameter, PythonError::with_message(PyExc_TypeError, message));
}

spec::TextMap extra_from_python(PyObject* extra) {
  spec::TextMap map;
  if (extra == nullptr || extra == Py_None) return map;
  if (!PyDict_Check(extra)) throw_argument_type_error("extra", not_an_instance_message(extra, "PyDict"));
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  Py_ssize_t position = 0;
  while (PyDict_Next(extra, &position, &key, &value)) {
    if (!PyUnicode_Check(key)) throw_argument_type_error("extra", not_an_instance_message(key, "PyString"));
    if (!PyUnicode_Check(value)) throw_argument_type_error("extra", not_an_instance_message(value, "PyString"));
    map.insert_or_assign(std::string(utf8_view(key)), std::string(utf8_view(value)));
  }
  return map;
}

void check_field_name(const std::string& name) {
  if (spec::is_valid_identifier(name, 1)) return;
  Json details = Json::object();
  details["field"] = "name";
  details["value"] = name;
  details["source"] = spec::identifier_error_text(spec::IdentifierErrorKind::InvalidToken);
  throw spec::VelkError(spec::VelkErrorKind::DataValidation, "invalid schema field name: " + name, std::move(details));
}

bool is_dim(PyObject* object) { return PyObject_TypeCheck(object, type_object<Dim>()) != 0; }

// Dims as they are, else the object's JSON value: an array of integers
// (fixed lengths) or of dimension forms.
std::vector<Dim> shape_from_python(PyObject* shape) {
  std::vector<Dim> dims;
  converting_python_errors([&] {
    Ref iterator = Ref::checked(PyObject_GetIter(shape));
    std::vector<Ref> items;
    while (PyObject* item = PyIter_Next(iterator.get())) items.push_back(Ref::steal(item));
    if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
    bool all_dims = !items.empty();
    for (const Ref& item : items) all_dims = all_dims && is_dim(item.get());
    if (all_dims) {
      for (const Ref& item : items) dims.push_back(SharedBorrow<Dim>(item.get()).value());
    }
    return 0;
  });
  if (!dims.empty()) return dims;
  const Json value = converting_python_errors([&] { return py_to_json_value(shape); });
  if (value.is_array()) {
    bool all_integers = true;
    for (const Json& element : value) all_integers = all_integers && element.is_number_integer();
    if (all_integers) {
      for (const Json& element : value) dims.push_back(Dim::fixed(element.get<std::int64_t>()));
      return dims;
    }
  }
  try {
    return dims_from_json_value(value);
  } catch (const ReadError& error) {
    throw json_conversion_error(error.what());
  }
}

FieldSpec make_field_spec(std::string name, std::string dtype, PyObject* shape, NullableFlag nullable,
                          PyObject* extra) {
  FieldSpec field;
  field.extra = extra_from_python(extra);
  check_field_name(name);
  if (shape != nullptr && shape != Py_None) field.shape = shape_from_python(shape);
  field.name = std::move(name);
  field.dtype = std::move(dtype);
  field.nullable = nullable.value;
  return field;
}

const std::string& field_name(const FieldSpec& field) { return field.name; }
const std::string& field_dtype(const FieldSpec& field) { return field.dtype; }
std::vector<Dim> field_shape(const FieldSpec& field) { return field.shape; }
bool field_nullable(const FieldSpec& field) { return field.nullable; }

Ref field_extra(const FieldSpec& field) {
  Ref dict = Ref::checked(PyDict_New());
  for (const auto& [key, value] : field.extra) {
    Ref python_value = to_python(value);
    if (PyDict_SetItemString(dict.get(), key.c_str(), python_value.get()) != 0) PythonError::throw_pending();
  }
  return dict;
}

Ref field_to_dict(const FieldSpec& field) { return json_value_into_python(field_spec_to_json_value(field)); }

}  // namespace

template <>
struct FromPython<NullableFlag> {
  static NullableFlag convert(PyObject* object) {
    if (PyBool_Check(object)) return NullableFlag{object == Py_True};
    if (!is_numpy_bool(object)) throw_not_an_instance(object, "bool");
    const int truth = PyObject_IsTrue(object);
    if (truth < 0) PythonError::throw_pending();
    return NullableFlag{truth == 1};
  }
};

template <>
struct LiteralDefault<NullableFlag> {
  static constexpr bool accepts(const DefaultLiteral& literal) { return literal.kind == LiteralKind::boolean; }
  static NullableFlag make(const Parameter& parameter) {
    return NullableFlag{read_default_literal(parameter.default_text).boolean};
  }
};

spec::FieldSpec field_spec_from_json_value(const Json& value) { return record::read_from_value<FieldSpec>(value); }

Json field_spec_to_json_value(const spec::FieldSpec& field) { return record::write_value(field); }

void json_value_put_field_specs(Json& object, std::string_view member, const std::vector<spec::FieldSpec>& fields) {
  Json array = Json::array();
  for (const FieldSpec& field : fields) array.push_back(field_spec_to_json_value(field));
  object[std::string(member)] = std::move(array);
}

spec::FieldSpec field_spec_from_python(PyObject* object) {
  if (PyObject_TypeCheck(object, type_object<FieldSpec>())) return SharedBorrow<FieldSpec>(object).value();
  const Json value = converting_python_errors([&] { return py_to_json_value(object); });
  try {
    return field_spec_from_json_value(value);
  } catch (const ReadError& error) {
    throw json_conversion_error(error.what());
  }
}

Ref field_spec_into_python(spec::FieldSpec field) { return new_instance<FieldSpec>(std::move(field)); }

Ref field_specs_into_python_list(std::vector<spec::FieldSpec> fields) { return to_python(std::move(fields)); }

template <>
const ClassSpec& class_spec<FieldSpec>() {
  static const ClassSpec spec =
      ClassBuilder<FieldSpec>("FieldSpec", "velk.data", "Python-facing wrapper for a Velk `FieldSpec`.")
          .constructor<
              "__new__(name, dtype, shape: Iterable[velk.data.Dim] | Sequence[int] | Sequence[JsonObject] | None = None, "
              "nullable: bool = False, extra: dict[str, str] | None = None)",
              &make_field_spec>()
          .getter<&field_name>("name", "Field name.")
          .getter<&field_dtype>("dtype", "Declared Arrow logical dtype name.")
          .getter<&field_shape>("shape", "Return the field shape as typed dimensions.")
          .getter<&field_shape>("dims", "Return the field shape as typed dimensions; alias of `shape`.")
          .getter<&field_nullable>("nullable", "Whether the field may hold nulls.")
          .getter<&field_extra, "dict[str, str]">("extra", "String metadata stored with the field.")
          .method<"to_dict() -> JsonObject", &field_to_dict>(
              "Return this field as a JSON-compatible spec dictionary.\n\n# Errors\n\nReturns a Velk error when JSON "
              "conversion fails.")
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
