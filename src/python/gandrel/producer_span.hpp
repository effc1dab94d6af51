#pragma once

// The PRODUCER span of an enqueue: opened and ended through the Python
// OpenTelemetry API, so that the rows of a write can be tied to the trace.

#include <optional>
#include <string>

#include "base/runtime/span_context.hpp"
#include "gandrel/handle/producer_span_hook.hpp"

namespace velk::python {

// Starts and ends span "gandrel.enqueue" of kind PRODUCER on tracer
// "velk.gandrel" (its parent: the span current at that moment) with the
// messaging attributes naming `table`, and gives its context. Takes the
// interpreter lock itself; nothing when `opentelemetry.trace` is not
// imported, a call fails (the error is dropped) or the span is invalid.
std::optional<runtime::SpanContext> producer_span_context(const std::string& table);

// Installs producer_span_context in this thread's hook slot for the
// lifetime of the object: what `Gandrel.insert` and drift and eval
// observations hold around their enqueue.
class ProducerSpans {
 public:
  ProducerSpans() noexcept : scope_(&producer_span_context) {}

 private:
  gandrel::ProducerSpanHookScope scope_;
};

}  // namespace velk::python
