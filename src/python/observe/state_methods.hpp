#pragma once

// The methods the observation layer gives `VelkState` of velk.state, whose
// class stands in the layer below: `run`, `start_gandrel`, `flush` and
// `shutdown`, added to the class when the module registers `observe`.

namespace velk::python {

void add_velk_state_observation_methods();

}  // namespace velk::python
