#include "python/submodules/submodules.hpp"

namespace velk::python {

// The gandrel classes come with the gandrel client.
void register_gandrel_classes(PyObject* /*gandrel*/) {}

}  // namespace velk::python
