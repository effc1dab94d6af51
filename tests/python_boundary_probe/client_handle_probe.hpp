#pragma once

#include <Python.h>

namespace velk::boundary_probe {

// The probe's own `VelkClient` class (its handles and functions take no
// other); `ProbeClientHandle`, a handle over the connection step as the
// platform handles use it (its connected value is the client itself);
// `platform_request(client, method, path, json=None)`, one request to the
// platform API sent as the client (GET, POST, PUT, PATCH or DELETE, on its
// origin only, `json` sent as the body) with the current span's trace
// context, returning the JSON reply (None for an empty one); and
// `flush_tracer_provider(provider=None)`, the managed provider's flush over
// a cell holding the given provider: None on success, else (message,
// timed_out).
void add_client_handle_probe(PyObject* module);

}  // namespace velk::boundary_probe
