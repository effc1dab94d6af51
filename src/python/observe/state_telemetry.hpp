#pragma once

// The Python side of a hydrated state's telemetry lifecycle: `start_gandrel`,
// `flush` and `shutdown` of VelkState. Each reads the caller's current span,
// releases the interpreter lock and blocks on the native operation inside
// that trace scope; flush and shutdown first flush the tracer provider that
// `start_telemetry` installed, with the lock held.

#include <cstdint>
#include <optional>

#include "client/state/velk_state.hpp"
#include "gandrel/tables/table_config.hpp"
#include "python/binding/once_cell.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// start_gandrel($self, table=None, client_byte_limit_bytes=None): the
// writer's settings with the budget (268435456 when None), then the start.
void state_start_gandrel(const client::VelkState& state, std::optional<gandrel::TableConfig> table,
                         std::optional<std::uint64_t> client_byte_limit_bytes);

// flush($self) and shutdown($self): the provider's flush, then the native
// drain (attempted also when the provider failed); a provider failure is
// raised in place of the drain's outcome (VELK_SDK_504_TELEMETRY_FLUSH_TIMEOUT
// or VELK_SDK_503_TELEMETRY_FLUSH_FAILED), else the drain's error unchanged.
void state_flush(const client::VelkState& state, const OnceCell<Ref>& tracer_provider);
void state_shutdown(const client::VelkState& state, const OnceCell<Ref>& tracer_provider);

}  // namespace velk::python
