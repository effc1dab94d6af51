#include "python/binding/python_error.hpp"

#include <cstdio>

#include "python/binding/panic.hpp"

namespace velk::python {
namespace {

// Prints a panic exception that came back through Python code and resumes
// the panic natively.
[[noreturn]] void resume_panic(Ref type, Ref value, Ref traceback) {
  std::string text = "native code panicked";
  if (Ref message = Ref::steal(PyObject_Str(value.get()))) {
    Py_ssize_t size = 0;
    if (const char* data = PyUnicode_AsUTF8AndSize(message.get(), &size)) {
      text.assign(data, static_cast<std::size_t>(size));
    }
  }
  PyErr_Clear();
  std::fputs("--- A native panic passed through Python code. Python stack trace below:\n", stderr);
  PyErr_Restore(type.release(), value.release(), traceback.release());
  PyErr_PrintEx(0);
  throw Panic(text);
}

}  // namespace

PythonError::PythonError(Ref type, Ref value, Ref traceback) noexcept
    : type_(std::move(type)), value_(std::move(value)), traceback_(std::move(traceback)) {}

void PythonError::throw_pending() {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  if (type == nullptr) {
    throw with_message(PyExc_SystemError, "attempted to fetch exception but none was set");
  }
  PyErr_NormalizeException(&type, &value, &traceback);
  if (traceback != nullptr && value != nullptr) PyException_SetTraceback(value, traceback);
  Ref owned_type = Ref::steal(type);
  Ref owned_value = Ref::steal(value);
  Ref owned_traceback = Ref::steal(traceback);
  PyObject* panic = existing_panic_exception_type();
  if (panic != nullptr && PyErr_GivenExceptionMatches(owned_type.get(), panic)) {
    resume_panic(std::move(owned_type), std::move(owned_value), std::move(owned_traceback));
  }
  throw PythonError(std::move(owned_type), std::move(owned_value), std::move(owned_traceback));
}

PythonError PythonError::with_message(PyObject* type, std::string_view message) {
  Ref text = Ref::checked(PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
  Ref value = Ref::checked(PyObject_CallFunctionObjArgs(type, text.get(), nullptr));
  PyObject* value_type = reinterpret_cast<PyObject*>(Py_TYPE(value.get()));
  return PythonError(Ref::borrow(value_type), std::move(value), Ref());
}

PythonError PythonError::from_instance(Ref value) {
  PyObject* value_type = reinterpret_cast<PyObject*>(Py_TYPE(value.get()));
  Ref traceback = Ref::steal(PyException_GetTraceback(value.get()));
  return PythonError(Ref::borrow(value_type), std::move(value), std::move(traceback));
}

void PythonError::restore() const noexcept {
  PyErr_Restore(Ref(type_).release(), Ref(value_).release(), Ref(traceback_).release());
}

bool PythonError::is_exactly(PyObject* type) const noexcept { return type_.get() == type; }

std::string PythonError::text() const {
  Ref text = Ref::checked(PyObject_Str(value_.get()));
  return std::string(utf8_view(text.get()));
}

void throw_type_error(std::string_view message) { throw PythonError::with_message(PyExc_TypeError, message); }

void throw_attribute_error(std::string_view message) { throw PythonError::with_message(PyExc_AttributeError, message); }

void throw_runtime_error(std::string_view message) { throw PythonError::with_message(PyExc_RuntimeError, message); }

std::string_view utf8_view(PyObject* text) {
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(text, &size);
  if (data == nullptr) PythonError::throw_pending();
  return {data, static_cast<std::size_t>(size)};
}

}  // namespace velk::python
