#include "gandrel/handle/ambient_correlation.hpp"

#include "base/runtime/trace_scope.hpp"
#include "base/text/hex.hpp"
#include "gandrel/handle/producer_span_hook.hpp"

namespace velk::gandrel {
namespace {

ingest::CorrelationContext correlation_of(const runtime::SpanContext& span) {
  return ingest::CorrelationContext{text::to_hex_lower(span.trace_id), text::to_hex_lower(span.span_id),
                                    span.trace_state, span.trace_flags, nullptr};
}

}  // namespace

std::optional<ingest::CorrelationContext> ambient_correlation() {
  const runtime::TraceContext& current = runtime::current_trace_context();
  if (!current) return std::nullopt;
  return correlation_of(*current);
}

std::optional<ingest::CorrelationContext> enqueue_correlation(const std::string& table) {
  const ProducerSpanHook hook = installed_producer_span_hook();
  if (hook == nullptr) return ambient_correlation();
  const std::optional<runtime::SpanContext> span = hook(table);
  if (!span) return std::nullopt;
  return correlation_of(*span);
}

}  // namespace velk::gandrel
