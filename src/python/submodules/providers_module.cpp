#include "python/submodules/submodules.hpp"

namespace velk::python {

// The provider registry comes with the provider runtime.
void register_providers_module(PyObject* /*providers*/) {}

}  // namespace velk::python
