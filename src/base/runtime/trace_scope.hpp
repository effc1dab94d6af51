#pragma once

#include <optional>
#include <utility>

#include "base/runtime/span_context.hpp"

namespace velk::runtime {

// The trace context of the work running on this thread: the span whose
// trace outgoing requests carry, or none. Tasks spawned on a runtime take the
// context of their spawner with them, so it behaves as a task-local value.
const std::optional<SpanContext>& current_trace_context() noexcept;

// Installs a trace context for the lifetime of the object and restores the
// previous one on every way out of the scope.
class TraceScope {
 public:
  explicit TraceScope(std::optional<SpanContext> context);
  ~TraceScope();
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  std::optional<SpanContext> previous_;
};

// Wraps an operation so that it runs with the given trace context installed;
// its result passes through unchanged.
template <class Operation>
auto trace_context_scope(std::optional<SpanContext> context, Operation&& operation) {
  return [context = std::move(context), operation = std::forward<Operation>(operation)]() mutable -> decltype(auto) {
    TraceScope scope(std::move(context));
    return operation();
  };
}

}  // namespace velk::runtime
