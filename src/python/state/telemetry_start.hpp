#pragma once

// The tracer-provider slot of a VelkState: empty until `start_telemetry`
// installs the application's OpenTelemetry tracer provider through the
// Python module velk.otel, then filled for the life of the state. The cell's
// own lock is the install lock: installers wait for it without the
// interpreter lock, and a failed installation leaves the cell empty.

#include "client/state/velk_state.hpp"
#include "python/binding/once_cell.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// Returns at once when the slot is filled. Otherwise, under the install
// lock, calls velk.otel._start_telemetry with the state's platform client
// as a `VelkClient` (state_platform_client: the client given at load, else
// the ambient one, built once) and fills the slot with its result; None is
// VELK_SDK_409_TELEMETRY_PROVIDER_EXISTS "an OpenTelemetry tracer provider is
// already installed" {}. A client failure, an import failure or an
// exception of the call passes unchanged and leaves the slot empty.
void start_state_telemetry(const client::VelkState& state, OnceCell<Ref>& tracer_provider);

}  // namespace velk::python
