#include "base/runtime/trace_scope.hpp"

namespace velk::runtime {

namespace {

thread_local TraceContext installed_context;

}  // namespace

TraceContext make_trace_context(std::optional<SpanContext> span) {
  if (!span) return nullptr;
  return std::make_shared<const SpanContext>(std::move(*span));
}

const TraceContext& current_trace_context() noexcept { return installed_context; }

TraceScope::TraceScope(TraceContext context) noexcept : previous_(std::move(installed_context)) {
  installed_context = std::move(context);
}

TraceScope::~TraceScope() { installed_context = std::move(previous_); }

}  // namespace velk::runtime
