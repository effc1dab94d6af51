#include "python/convert/package_version.hpp"

#include <Python.h>

#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/pending_error.hpp"

namespace velk::python {

std::optional<std::string> python_package_version(const std::string& module_name) {
  Ref module = Ref::steal(PyImport_ImportModule(module_name.c_str()));
  if (!module) {
    if (PyErr_ExceptionMatches(PyExc_ModuleNotFoundError) == 0) PythonError::throw_pending();
    discard_pending_error();
    return std::nullopt;
  }
  Ref version = Ref::steal(PyObject_GetAttrString(module.get(), "__version__"));
  if (!version) {
    if (PyErr_ExceptionMatches(PyExc_AttributeError) == 0) PythonError::throw_pending();
    discard_pending_error();
    return std::nullopt;
  }
  if (!PyUnicode_Check(version.get())) return std::nullopt;
  return std::string(utf8_view(version.get()));
}

}  // namespace velk::python
