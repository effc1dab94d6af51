#pragma once

#include <optional>

#include "base/runtime/span_context.hpp"

namespace velk::python {

// The span context of the Python caller's current OpenTelemetry span, read
// through `opentelemetry.trace.get_current_span()`: nothing when there is no
// valid current span, or when the program has not imported
// `opentelemetry.trace` (which is never imported here). Every Python failure on the way is dropped and gives
// nothing. The caller holds the interpreter lock.
std::optional<runtime::SpanContext> current_python_span_context();

}  // namespace velk::python
