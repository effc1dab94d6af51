#include "python/submodules/submodules.hpp"

namespace velk::python {

// The hydrated state classes of `state` come with the offline state loader.
void register_state_classes(PyObject* /*state*/) {}

}  // namespace velk::python
