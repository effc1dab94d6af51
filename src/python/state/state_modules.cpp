#include "python/registry/card_envelope_class.hpp"
#include "python/state/hydrated_artifact_class.hpp"
#include "python/state/velk_state_class.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// VelkState, CardEnvelope, HydratedArtifact.
void register_state_classes(PyObject* state) {
  add_velk_state_class(state);
  add_card_envelope_class(state);
  add_hydrated_artifact_class(state);
}

}  // namespace velk::python
