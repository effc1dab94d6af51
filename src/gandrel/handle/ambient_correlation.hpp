#pragma once

// The correlation the rows of a write carry: the trace context of the
// calling thread's current scope.

#include <optional>

#include "ingest/queue/correlation_context.hpp"

namespace velk::gandrel {

// The current span's trace id and span id as lowercase hex, its trace
// state and its flags; nothing when no trace context is current.
std::optional<ingest::CorrelationContext> ambient_correlation();

}  // namespace velk::gandrel
