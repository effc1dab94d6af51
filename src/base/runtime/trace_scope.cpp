#include "base/runtime/trace_scope.hpp"

namespace velk::runtime {

namespace {

thread_local std::optional<SpanContext> installed_context;

}  // namespace

const std::optional<SpanContext>& current_trace_context() noexcept { return installed_context; }

TraceScope::TraceScope(std::optional<SpanContext> context) : previous_(std::move(installed_context)) {
  installed_context = std::move(context);
}

TraceScope::~TraceScope() { installed_context = std::move(previous_); }

}  // namespace velk::runtime
