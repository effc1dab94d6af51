#include "python/submodules/submodules.hpp"

namespace velk::python {

// VelkClient comes with the platform client handle.
void register_client_module(PyObject* /*client*/) {}

}  // namespace velk::python
