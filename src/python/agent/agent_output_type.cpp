#include "python/agent/agent_output_type.hpp"

#include "python/agent/agent_argument_errors.hpp"
#include "python/agent/agent_arguments.hpp"

namespace velk::python {

Ref output_type_from_python(PyObject* output_type) {
  if (!agent_argument_given(output_type)) return Ref();
  if (PyCallable_Check(output_type) == 0) {
    throw output_type_not_callable_error();
  }
  return Ref::borrow(output_type);
}

}  // namespace velk::python
