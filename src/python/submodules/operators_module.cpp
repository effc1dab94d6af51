#include "python/submodules/submodules.hpp"

namespace velk::python {

// OperatorConnections comes with the administration handles.
void register_operators_module(PyObject* /*operators*/) {}

}  // namespace velk::python
