#include "python/model/interface_error_mapping.hpp"

#include <array>
#include <utility>

#include "python/binding/ref.hpp"
#include "python/binding/type_name.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/exception_classes.hpp"
#include "python/errors/held_interpreter.hpp"

namespace velk::python {
namespace {

// The codes an interface may raise that keep their catalogue entry.
constexpr std::array<std::pair<std::string_view, spec::VelkErrorKind>, 12> kInterfaceCodes{{
    {"VELK_DATA_400_VALIDATION", spec::VelkErrorKind::DataValidation},
    {"VELK_MODEL_400_UNKNOWN_MODEL_TYPE", spec::VelkErrorKind::ModelUnknownModelType},
    {"VELK_MODEL_400_VALIDATION", spec::VelkErrorKind::ModelValidation},
    {"VELK_MODEL_400_MISSING_SIGNATURE", spec::VelkErrorKind::ModelMissingSignature},
    {"VELK_MODEL_400_DTYPE_NORMALIZE_FAILED", spec::VelkErrorKind::ModelDtypeNormalizeFailed},
    {"VELK_MODEL_400_SHAPE_INVALID", spec::VelkErrorKind::ModelShapeInvalid},
    {"VELK_MODEL_400_HF_REVISION_INVALID", spec::VelkErrorKind::ModelHfRevisionInvalid},
    {"VELK_MODEL_400_HF_TASK_MISSING", spec::VelkErrorKind::ModelHfTaskMissing},
    {"VELK_MODEL_400_CUSTOM_LOADER_INVALID", spec::VelkErrorKind::ModelCustomLoaderInvalid},
    {"VELK_MODEL_501_SERIALIZER_UNAVAILABLE", spec::VelkErrorKind::ModelSerializerUnavailable},
    {"VELK_PROMPT_422_INVALID_OUTPUT_SCHEMA", spec::VelkErrorKind::PromptInvalidOutputSchema},
    {"VELK_PROMPT_422_PYDANTIC_REQUIRED", spec::VelkErrorKind::PromptPydanticRequired},
}};

std::optional<spec::VelkErrorKind> interface_code_kind(std::string_view code) {
  for (const auto& [known, kind] : kInterfaceCodes) {
    if (known == code) return kind;
  }
  return std::nullopt;
}

// The JSON value of the exception's `details`; null when it is missing or
// cannot be converted.
Json exception_details(PyObject* exception) {
  Ref details = Ref::steal(PyObject_GetAttrString(exception, "details"));
  if (!details) {
    PyErr_Clear();
    return nullptr;
  }
  try {
    return py_to_json_value(details.get());
  } catch (const PythonError&) {
    return nullptr;
  } catch (const spec::VelkError&) {  // nested too deeply or cyclic
    return nullptr;
  }
}

}  // namespace

UtilsError interface_error_from_pyerr(const PythonError& exception) {
  HeldInterpreter held;
  PyObject* value = exception.value();
  if (PyObject_IsInstance(value, velk_error_class()) != 1) {
    PyErr_Clear();
    return UtilsError::python(exception_text(value));
  }
  const std::optional<std::string> code = optional_str_attr(value, "code");
  std::optional<std::string> message = optional_str_attr(value, "message");
  Json details = exception_details(value);
  const std::optional<spec::VelkErrorKind> kind = code ? interface_code_kind(*code) : std::nullopt;
  if (!kind) return UtilsError::python(exception_text(value));
  return UtilsError::velk(
      spec::VelkError(*kind, message ? *std::move(message) : exception_text(value), std::move(details)));
}

UtilsError dict_downcast_error(PyObject* object) {
  if (object == Py_None) return UtilsError::downcast("'None' is not an instance of 'dict'");
  const std::string name =
      optional_str_attr(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__qualname__").value_or(type_name(object));
  return UtilsError::downcast("'" + name + "' object is not an instance of 'dict'");
}

std::optional<std::string> optional_str_attr(PyObject* object, std::string_view name) {
  Ref value = Ref::steal(PyObject_GetAttrString(object, std::string(name).c_str()));
  if (!value) {
    PyErr_Clear();
    return std::nullopt;
  }
  if (!PyUnicode_Check(value.get())) return std::nullopt;
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(value.get(), &size);
  if (text == nullptr) {
    PyErr_Clear();
    return std::nullopt;
  }
  return std::string(text, static_cast<std::size_t>(size));
}

}  // namespace velk::python
