#include "python/submodules/prompt/response_format_value.hpp"

#include "python/binding/binding.hpp"
#include "python/binding/panic.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/prompt/prompt_builder_error.hpp"
#include "spec/prompt/strict_output_schema.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<ResponseFormatObject>();

namespace {

constexpr std::string_view kUnsupportedOutput =
    "output must be a dict[str, type], pydantic.BaseModel subclass, or ResponseFormat";
constexpr std::string_view kStructuredOutputName = "structured_output";

// The attribute, or null when the object has none (the lookup error is
// dropped).
Ref output_attribute(PyObject* object, const char* name) {
  Ref value = Ref::steal(PyObject_GetAttrString(object, name));
  if (!value) PyErr_Clear();
  return value;
}

Ref output_builtin(const char* name) {
  Ref builtins = Ref::steal(PyImport_ImportModule("builtins"));
  if (!builtins) {
    PyErr_Clear();
    return {};
  }
  return output_attribute(builtins.get(), name);
}

bool is_output_builtin(PyObject* object, const char* name) {
  Ref found = output_builtin(name);
  return found && found.get() == object;
}

// Whether the object is a subclass of pydantic.BaseModel; any failure on the
// way (no pydantic, not a class) answers false.
bool is_pydantic_model_class(PyObject* object) {
  Ref pydantic = Ref::steal(PyImport_ImportModule("pydantic"));
  if (!pydantic) {
    PyErr_Clear();
    return false;
  }
  Ref base = output_attribute(pydantic.get(), "BaseModel");
  if (!base || !PyType_Check(object)) return false;
  const int result = PyObject_IsSubclass(object, base.get());
  if (result < 0) PyErr_Clear();
  return result == 1;
}

bool is_response_format(PyObject* object) {
  return PyObject_TypeCheck(object, type_object_for_check<ResponseFormatObject>()) != 0;
}

const ResponseFormatValue& response_format_of(PyObject* object) {
  return SharedBorrow<ResponseFormatObject>(object).value().value;
}

// The schema of a pydantic class or a raw schema dict; a failure becomes
// ValidationFailed with the text form of its platform error.
Json output_validated_schema(PyObject* object) {
  try {
    return schema_from_python(object);
  } catch (const spec::VelkError& error) {
    throw_prompt_error(PromptBuilderError::ValidationFailed{error.text()});
  }
}

// A pydantic class's schema, closed at its root like every output schema
// and in the strict form throughout (every object closed, every property
// required, `$defs` included), as strict structured output takes it.
Json closed_schema_of_model(PyObject* model_class) {
  Json schema = output_validated_schema(model_class);
  close_schema(schema);
  spec::make_schema_strict(schema);
  return schema;
}

std::string output_class_name(PyObject* object) {
  Ref name = output_attribute(object, "__name__");
  if (name && PyUnicode_Check(name.get())) return std::string(utf8_view(name.get()));
  return std::string(kStructuredOutputName);
}

// The members of `__args__` that are not the class of None, in order; empty
// when there is no iterable `__args__` (errors while iterating are skipped).
Ref annotation_first_argument(PyObject* annotation) {
  Ref args = output_attribute(annotation, "__args__");
  if (!args) return {};
  Ref iterator = Ref::steal(PyObject_GetIter(args.get()));
  if (!iterator) {
    PyErr_Clear();
    return {};
  }
  PyObject* none_type = reinterpret_cast<PyObject*>(Py_TYPE(Py_None));
  while (Ref item = Ref::steal(PyIter_Next(iterator.get()))) {
    if (item.get() != none_type) return item;
  }
  PyErr_Clear();
  return {};
}

Json annotation_list_items(PyObject* annotation) {
  Ref args = output_attribute(annotation, "__args__");
  if (!args) return Json::object();
  Ref first = Ref::steal(PySequence_GetItem(args.get(), 0));
  if (!first) {
    PyErr_Clear();
    return Json::object();
  }
  return annotation_to_schema(first.get());
}

[[noreturn]] void throw_unsupported_annotation(PyObject* annotation) {
  Ref text = Ref::steal(PyObject_Str(annotation));
  if (!text) {
    try {
      PythonError::throw_pending();
    } catch (const PythonError& error) {
      throw velk_error_from_python(error);
    }
  }
  throw_prompt_error(PromptBuilderError::ValidationFailed{
      "unsupported output annotation: " + std::string(utf8_view(text.get())) +
      " \xE2\x80\x94 supported types are str, int, float, bool, list[T], dict[K,V], Optional[T], and "
      "pydantic.BaseModel subclasses"});
}

// A dict whose own keys say it is a JSON Schema already.
bool output_looks_like_schema(PyObject* dict) {
  for (const char* key : {"type", "properties", "$schema"}) {
    const int found = PyDict_Contains(dict, Ref::steal(PyUnicode_FromString(key)).get());
    if (found == 1) return true;
    if (found < 0) PyErr_Clear();
  }
  return false;
}

// The next (key, annotation) item of a dict's item iterator; a dict changed
// while it is read stops the reading with the boundary's panic.
Ref output_next_field(PyObject* iterator) {
  Ref item = Ref::steal(PyIter_Next(iterator));
  if (item || PyErr_Occurred() == nullptr) return item;
  try {
    PythonError::throw_pending();
  } catch (const PythonError& error) {
    if (error.is_exactly(PyExc_RuntimeError)) throw Panic(error.text());
    throw;
  }
}

Json field_map_schema(PyObject* dict) {
  Json properties = Json::object();
  Json required = Json::array();
  Ref items = Ref::checked(PyObject_CallMethod(dict, "items", nullptr));
  Ref iterator = Ref::checked(PyObject_GetIter(items.get()));
  while (Ref pair = output_next_field(iterator.get())) {
    PyObject* key = PyTuple_GetItem(pair.get(), 0);
    PyObject* annotation = PyTuple_GetItem(pair.get(), 1);
    if (!PyUnicode_Check(key))
      throw_prompt_error(PromptBuilderError::ValidationFailed{"output schema keys must be strings"});
    std::string name(utf8_view(key));
    properties[name] = annotation_to_schema(annotation);
    required.push_back(std::move(name));
  }
  return Json{{"type", "object"},
              {"properties", std::move(properties)},
              {"required", std::move(required)},
              {"additionalProperties", false}};
}

}  // namespace

Json schema_from_python(PyObject* object) {
  try {
    Ref method = output_attribute(object, "model_json_schema");
    if (method && PyCallable_Check(method.get())) {
      Ref result = Ref::checked(PyObject_CallNoArgs(method.get()));
      return py_to_json_value(result.get());
    }
    return py_to_json_value(object);
  } catch (const PythonError& error) {
    throw velk_error_from_python(error);
  }
}

ResponseFormatValue named_schema(std::string name, Json schema) {
  if (!schema.is_object()) throw_prompt_error(PromptBuilderError::SchemaNotObject{});
  return ResponseFormatJsonSchema{std::move(name), std::move(schema)};
}

void close_schema(Json& schema) {
  if (schema.is_object()) schema["additionalProperties"] = false;
}

std::optional<ResponseFormatValue> response_format_from_python(PyObject* object) {
  if (object == nullptr || object == Py_None) return std::nullopt;
  if (is_response_format(object)) return response_format_of(object);
  return named_schema("response", schema_from_python(object));
}

OutputChoice output_from_python(PyObject* object) {
  if (object == nullptr || object == Py_None) return {};
  if (is_response_format(object)) return {response_format_of(object), {}};
  if (is_pydantic_model_class(object)) {
    Json schema = closed_schema_of_model(object);
    return {named_schema(output_class_name(object), std::move(schema)), Ref::borrow(object)};
  }
  if (!PyDict_Check(object)) throw_prompt_error(PromptBuilderError::ValidationFailed{std::string(kUnsupportedOutput)});
  if (output_looks_like_schema(object)) {
    Json schema = output_validated_schema(object);
    close_schema(schema);
    return {named_schema(std::string(kStructuredOutputName), std::move(schema)), {}};
  }
  return {named_schema(std::string(kStructuredOutputName), field_map_schema(object)), {}};
}

Json annotation_to_schema(PyObject* annotation) {
  if (is_output_builtin(annotation, "str")) return Json{{"type", "string"}};
  if (is_output_builtin(annotation, "int")) return Json{{"type", "integer"}};
  if (is_output_builtin(annotation, "float")) return Json{{"type", "number"}};
  if (is_output_builtin(annotation, "bool")) return Json{{"type", "boolean"}};
  Ref origin = output_attribute(annotation, "__origin__");
  if (!origin) {
    if (Ref member = annotation_first_argument(annotation)) return annotation_to_schema(member.get());
  } else if (is_output_builtin(origin.get(), "list")) {
    return Json{{"type", "array"}, {"items", annotation_list_items(annotation)}};
  } else if (is_output_builtin(origin.get(), "dict")) {
    return Json{{"type", "object"}};
  } else if (Ref member = annotation_first_argument(annotation)) {
    return annotation_to_schema(member.get());
  }
  if (is_pydantic_model_class(annotation)) return closed_schema_of_model(annotation);
  throw_unsupported_annotation(annotation);
}

Json response_format_to_json(const ResponseFormatValue& value) {
  if (std::holds_alternative<ResponseFormatText>(value)) return Json{{"type", "text"}};
  if (std::holds_alternative<ResponseFormatJsonObject>(value)) return Json{{"type", "json_object"}};
  const auto& schema = std::get<ResponseFormatJsonSchema>(value);
  return Json{{"type", "json_schema"}, {"name", schema.name}, {"schema", schema.schema}};
}

}  // namespace velk::python
