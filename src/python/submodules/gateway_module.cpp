#include "python/submodules/submodules.hpp"

namespace velk::python {

// Gateway comes with the gateway caller.
void register_gateway_module(PyObject* /*gateway*/) {}

}  // namespace velk::python
