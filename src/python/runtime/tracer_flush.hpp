#pragma once

// The first step of the hydrated state's flush and shutdown: the tracer
// provider that `start_telemetry` installed for the application exports the
// spans it has completed before the state drains its ingest writer.

#include <optional>
#include <string>

#include "python/binding/once_cell.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// Why the provider's flush failed. `timed_out` lets the caller choose its
// time-out code over its failure code.
struct TracerFlushError {
  // "force_flush returned false", the qualified name of the class of the
  // exception force_flush raised, or "exception" when that name is not a str.
  std::string message;
  // force_flush gave a false value, or raised TimeoutError or a subclass.
  bool timed_out = false;
  friend bool operator==(const TracerFlushError&, const TracerFlushError&) = default;
};

// Calls `force_flush()` (the SDK's own wait bound) on the provider the cell
// holds, with the interpreter lock held throughout; an empty cell (no
// managed provider) succeeds without calling into Python. Never raises: a
// false result or a raised exception is the failure returned, and the
// exception is cleared.
std::optional<TracerFlushError> flush_tracer_provider(const OnceCell<Ref>& tracer_provider);

}  // namespace velk::python
