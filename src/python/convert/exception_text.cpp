#include "python/convert/exception_text.hpp"

#include <optional>
#include <string_view>

#include "python/binding/ref.hpp"
#include "python/convert/pending_error.hpp"

namespace velk::python {
namespace {

// The UTF-8 text of a str result, or nothing (with the error cleared).
std::optional<std::string> text_of(const Ref& object) {
  if (!object || !PyUnicode_Check(object.get())) {
    discard_pending_error();
    return std::nullopt;
  }
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(object.get(), &size);
  if (data == nullptr) {
    discard_pending_error();
    return std::nullopt;
  }
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

std::string exception_text(PyObject* exception) {
  PyTypeObject* type = Py_TYPE(exception);
  std::string text = text_of(Ref::steal(PyType_GetQualName(type))).value_or("<unknown>");
  text += ": ";
  text += text_of(Ref::steal(PyObject_Str(exception))).value_or("<exception str() failed>");
  return text;
}

std::string exception_type_name(PyObject* exception) {
  return text_of(Ref::steal(PyType_GetName(Py_TYPE(exception)))).value_or("PyException");
}

}  // namespace velk::python
