#include "python/agent/agent_output_type.hpp"

#include "python/agent/agent_argument_errors.hpp"

namespace velk::python {

Ref output_type_from_python(PyObject* output_type) {
  if (output_type == nullptr || output_type == Py_None) return Ref();
  if (PyCallable_Check(output_type) == 0) {
    throw output_type_not_callable_error();
  }
  return Ref::borrow(output_type);
}

}  // namespace velk::python
