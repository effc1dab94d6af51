#include "python/runtime/tracer_flush.hpp"

#include <Python.h>

#include <cstddef>

namespace velk::python {
namespace {

constexpr const char* kFlushReturnedFalse = "force_flush returned false";

// The qualified name of the raised exception's class, "exception" when it
// is not a str; the error indicator is left clear.
std::string raised_class_name(PyObject* type) {
  Ref name = Ref::steal(PyObject_GetAttrString(type, "__qualname__"));
  if (!name || !PyUnicode_Check(name.get())) {
    PyErr_Clear();
    return "exception";
  }
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(name.get(), &size);
  if (text == nullptr) {
    PyErr_Clear();
    return "exception";
  }
  return std::string(text, static_cast<std::size_t>(size));
}

TracerFlushError raised_flush_error() {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  Ref type_ref = Ref::steal(type);
  Ref value_ref = Ref::steal(value);
  Ref traceback_ref = Ref::steal(traceback);
  TracerFlushError error{raised_class_name(type), PyErr_GivenExceptionMatches(type, PyExc_TimeoutError) != 0};
  return error;
}

}  // namespace

std::optional<TracerFlushError> flush_tracer_provider(const OnceCell<Ref>& tracer_provider) {
  const Ref* provider = tracer_provider.peek();
  if (provider == nullptr) return std::nullopt;
  Ref result = Ref::steal(PyObject_CallMethod(provider->get(), "force_flush", nullptr));
  if (!result) return raised_flush_error();
  const int truth = PyObject_IsTrue(result.get());
  if (truth == 1) return std::nullopt;
  if (truth < 0) PyErr_Clear();
  return TracerFlushError{kFlushReturnedFalse, true};
}

}  // namespace velk::python
