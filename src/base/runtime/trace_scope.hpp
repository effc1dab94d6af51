#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "base/runtime/span_context.hpp"

namespace velk::runtime {

// The trace context of a piece of work: the span whose trace outgoing
// requests carry, or null for none. Shared and immutable, so that every task
// and every resumption of a task can carry it without copying the span.
using TraceContext = std::shared_ptr<const SpanContext>;

TraceContext make_trace_context(std::optional<SpanContext> span);

// The trace context of the work running on this thread. Tasks on the runtime
// install the context of their spawner each time they resume, so it behaves
// as a task-local value.
const TraceContext& current_trace_context() noexcept;

// Installs a trace context for the lifetime of the object and restores the
// previous one on every way out of the scope.
class TraceScope {
 public:
  explicit TraceScope(TraceContext context) noexcept;
  ~TraceScope();
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  TraceContext previous_;
};

}  // namespace velk::runtime
