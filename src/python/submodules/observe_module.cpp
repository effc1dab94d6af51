#include "python/submodules/submodules.hpp"

namespace velk::python {

// The function `record` comes with the gandrel client.
void register_observe_function(PyObject* /*observe*/) {}

// Run, Observe and Judgment come with the observation layer.
void register_observe_classes(PyObject* /*observe*/) {}

}  // namespace velk::python
