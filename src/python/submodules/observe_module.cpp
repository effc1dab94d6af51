#include "python/submodules/submodules.hpp"

namespace velk::python {

// The function `record` comes with the gandrel client.
void register_observe_function(PyObject* /*observe*/) {}

}  // namespace velk::python
