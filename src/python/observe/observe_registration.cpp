#include "python/observe/run_class.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// The classes of `observe`: Run and Observe.
void register_observe_classes(PyObject* observe) { add_run_classes(observe); }

}  // namespace velk::python
