#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// The probe's own `VelkClient` class (its handles take no other), `ProbeClientHandle`, a handle over the connection step as the platform
// handles use it (its connected value is the client itself), and
// `flush_tracer_provider(provider=None)`, the managed provider's flush over
// a cell holding the given provider: None on success, else (message,
// timed_out).
void add_client_handle_probe(PyObject* module);

}  // namespace velk::boundary_probe
