#pragma once

// The correlation the rows of a write carry: the trace context of the
// calling thread's current scope, or the span of the producer-span hook.

#include <optional>
#include <string>

#include "ingest/queue/correlation_context.hpp"

namespace velk::gandrel {

// The current span's trace id and span id as lowercase hex, its trace
// state and its flags; nothing when no trace context is current.
std::optional<ingest::CorrelationContext> ambient_correlation();

// The correlation of an enqueue into `table`: with a producer-span hook
// installed on this thread, the context of the span it opens (nothing when
// it gives none); else the ambient correlation.
std::optional<ingest::CorrelationContext> enqueue_correlation(const std::string& table);

}  // namespace velk::gandrel
