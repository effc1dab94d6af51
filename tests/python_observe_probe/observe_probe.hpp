#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// `ObserveState(bundle, server_url, grpc_url, ca_file)`: a hydrated state
// opened by the native reader with a platform client over the given
// endpoints, with the telemetry lifecycle (`start_gandrel`, `flush`,
// `shutdown`, `set_tracer_provider`) and `run(alias=None)` as a VelkState
// offers them; and `write_observe_bundle(directory)`, a small bundle (root
// Service "service", Prompt "greeting", Agent "helper") whose card UIDs are
// returned by alias; and `write_verify_bundle(directory)`, the bundle of
// bound Verifiers of support/verification_bundle.hpp, whose card UIDs are
// returned in card order.
void add_observe_probe(PyObject* module);

}  // namespace velk::boundary_probe
