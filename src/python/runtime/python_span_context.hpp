#pragma once

#include <Python.h>

#include <optional>

#include "base/runtime/span_context.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// The span context of the Python caller's current OpenTelemetry span, read
// through `opentelemetry.trace.get_current_span()`: nothing when there is no
// valid current span, or when the program has not imported
// `opentelemetry.trace` (which is never imported here). Every Python failure on the way is dropped and gives
// nothing. The caller holds the interpreter lock.
std::optional<runtime::SpanContext> current_python_span_context();

// `opentelemetry.trace` when the program has imported it, else null: no span
// can be current before it is, no tracer can record one, and importing it
// here would cost every call. Throws PythonError.
Ref imported_trace_module();

// The span context of a Python span object (`span.get_span_context()`):
// nothing when its `is_valid` is False. Throws PythonError when a call
// raises or a value has the wrong type: `is_valid` not a bool, an id that is
// negative or too wide (128 bits, 64 bits), flags above 255, a trace state
// whose `to_header()` is not a str. The caller holds the interpreter lock.
std::optional<runtime::SpanContext> read_span_context(PyObject* span);

}  // namespace velk::python
