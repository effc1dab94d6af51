#include "python/submodules/submodules.hpp"

namespace velk::python {

// Run, Observe and Judgment come with the observation layer.
void register_observe_classes(PyObject* /*observe*/) {}

}  // namespace velk::python
