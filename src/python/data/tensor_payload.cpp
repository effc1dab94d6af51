#include "python/data/tensor_payload.hpp"

#include "python/binding/ref.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {
namespace {

// Whether the object has the attribute; AttributeError means no, any other
// exception is raised.
bool payload_has_attribute(PyObject* object, const char* name) {
  Ref value = Ref::steal(PyObject_GetAttrString(object, name));
  if (value) return true;
  if (PyErr_ExceptionMatches(PyExc_AttributeError) == 0) PythonError::throw_pending();
  PyErr_Clear();
  return false;
}

}  // namespace

bool is_tensor_mapping(PyObject* payload) {
  if (PyDict_Check(payload)) return true;
  return converting_python_errors(
      [&] { return payload_has_attribute(payload, "keys") && payload_has_attribute(payload, "items"); });
}

}  // namespace velk::python
