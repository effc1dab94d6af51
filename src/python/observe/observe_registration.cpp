#include "python/observe/judgment_class.hpp"
#include "python/observe/run_class.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// The classes of `observe`: Run and Observe, then Judgment.
void register_observe_classes(PyObject* observe) {
  add_run_classes(observe);
  // The result of a direct verification.
  add_judgment_class(observe);
}

}  // namespace velk::python
