#include "python/submodules/submodules.hpp"

namespace velk::python {

// Principals comes with the administration handles.
void register_auth_module(PyObject* /*auth*/) {}

}  // namespace velk::python
