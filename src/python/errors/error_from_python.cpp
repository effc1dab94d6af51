#include "python/errors/error_from_python.hpp"

#include <optional>
#include <utility>

#include "python/binding/ref.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/pending_error.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/held_interpreter.hpp"

namespace velk::python {
namespace {

// The attribute, or null with the error cleared.
Ref optional_attribute(PyObject* object, const char* name) {
  Ref value = Ref::steal(PyObject_GetAttrString(object, name));
  if (!value) discard_pending_error();
  return value;
}

// The text of a str object; nothing for another object or a str that cannot
// be encoded.
std::optional<std::string> str_text(PyObject* object) {
  if (object == nullptr || !PyUnicode_Check(object)) return std::nullopt;
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(object, &size);
  if (data == nullptr) {
    discard_pending_error();
    return std::nullopt;
  }
  return std::string(data, static_cast<std::size_t>(size));
}

Json details_of(PyObject* exception) {
  Ref details = optional_attribute(exception, "details");
  if (!details) return nullptr;
  try {
    return py_to_json_value(details.get());
  } catch (const PythonError&) {
    return nullptr;
  } catch (const spec::VelkError&) {  // nested too deeply or cyclic
    return nullptr;
  }
}

}  // namespace

spec::VelkError error_from_python_code(const std::string& code, std::string message, Json details) {
  if (std::optional<spec::VelkError> known = spec::parse_error_code(code, message, std::move(details))) {
    return *std::move(known);
  }
  return spec::VelkError(spec::VelkErrorKind::AgentValidation, std::move(message), Json{{"python_error_code", code}});
}

spec::VelkError python_exception_to_error(const PythonError& exception) {
  PyObject* value = exception.value();
  Json details = details_of(value);
  if (std::optional<std::string> code = str_text(optional_attribute(value, "code").get())) {
    std::optional<std::string> message = str_text(optional_attribute(value, "message").get());
    return error_from_python_code(*code, message ? *std::move(message) : exception_text(value), std::move(details));
  }
  Ref args = optional_attribute(value, "args");
  if (args && PyTuple_Check(args.get()) && PyTuple_Size(args.get()) >= 2) {
    std::optional<std::string> code = str_text(PyTuple_GetItem(args.get(), 0));
    std::optional<std::string> message = str_text(PyTuple_GetItem(args.get(), 1));
    if (code && message) return error_from_python_code(*code, *std::move(message), std::move(details));
  }
  const std::string text = exception_text(value);
  Json python_details = Json::object();
  python_details["python_exception"] = exception_type_name(value);
  python_details["detail"] = text;
  return spec::VelkError(spec::VelkErrorKind::AgentValidation, text, std::move(python_details));
}

spec::VelkError velk_error_from_python(const PythonError& exception) {
  HeldInterpreter held;
  return python_exception_to_error(exception);
}

}  // namespace velk::python
