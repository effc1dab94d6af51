#include "python/agent/agent_output_type.hpp"

#include "python/agent/agent_argument_errors.hpp"

namespace velk::python {

Ref output_type_from_python(PyObject* output_type) {
  if (output_type == nullptr || output_type == Py_None) return Ref();
  if (PyCallable_Check(output_type) == 0) {
    throw agent_invalid_argument_error("output_type", "must be a callable class (e.g. a pydantic.BaseModel subclass)");
  }
  return Ref::borrow(output_type);
}

}  // namespace velk::python
