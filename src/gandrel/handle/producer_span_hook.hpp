#pragma once

// The per-thread slot of the producer-span hook: a function that opens and
// ends a PRODUCER span for a destination table and gives its context.
// Python installs it around a synchronous enqueue on the calling thread;
// the enqueue reads it and, when one is set, correlates its rows with that
// span in place of the ambient trace context.

#include <optional>
#include <string>

#include "base/runtime/span_context.hpp"

namespace velk::gandrel {

using ProducerSpanHook = std::optional<runtime::SpanContext> (*)(const std::string& table);

// The hook of this thread's slot, or null.
ProducerSpanHook installed_producer_span_hook() noexcept;

// Sets this thread's slot for the lifetime of the object and puts back what
// it held before on every way out.
class ProducerSpanHookScope {
 public:
  explicit ProducerSpanHookScope(ProducerSpanHook hook) noexcept;
  ~ProducerSpanHookScope();
  ProducerSpanHookScope(const ProducerSpanHookScope&) = delete;
  ProducerSpanHookScope& operator=(const ProducerSpanHookScope&) = delete;

 private:
  ProducerSpanHook previous_;
};

}  // namespace velk::gandrel
