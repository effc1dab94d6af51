#include "python/observe/judgment_class.hpp"
#include "python/observe/run_class.hpp"
#include "python/observe/state_methods.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// The classes of `observe`: Run and Observe, then Judgment, the result of a
// direct verification; and the observation methods of velk.state's
// VelkState.
void register_observe_classes(PyObject* observe) {
  add_run_classes(observe);
  add_judgment_class(observe);
  add_velk_state_observation_methods();
}

}  // namespace velk::python
