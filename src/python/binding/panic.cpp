#include "python/binding/panic.hpp"

#include "python/binding/once_cell.hpp"
#include "python/binding/python_error.hpp"

namespace velk::python {
namespace {

OnceCell<PyObject*>& panic_cell() {
  static OnceCell<PyObject*> cell;
  return cell;
}

PyObject* make_panic_type() {
  PyObject* type =
      PyErr_NewExceptionWithDoc("velk._velk.NativePanic",
                                "Raised when native code fails in a way that no error value reports. Derived from\n"
                                "BaseException so that handlers for Exception let it pass.",
                                PyExc_BaseException, nullptr);
  if (type == nullptr) PythonError::throw_pending();
  return type;  // kept for the life of the process
}

}  // namespace

PyObject* panic_exception_type() { return panic_cell().get_or_init(make_panic_type); }

PyObject* existing_panic_exception_type() noexcept {
  PyObject* const* type = panic_cell().peek();
  return type == nullptr ? nullptr : *type;
}

void raise_panic(std::string_view text) {
  PyObject* type = panic_exception_type();
  Ref message = Ref::checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
  PyErr_SetObject(type, message.get());
}

}  // namespace velk::python
