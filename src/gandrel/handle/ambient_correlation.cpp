#include "gandrel/handle/ambient_correlation.hpp"

#include "base/runtime/trace_scope.hpp"
#include "base/text/hex.hpp"

namespace velk::gandrel {

std::optional<ingest::CorrelationContext> ambient_correlation() {
  const runtime::TraceContext& current = runtime::current_trace_context();
  if (!current) return std::nullopt;
  return ingest::CorrelationContext{text::to_hex_lower(current->trace_id), text::to_hex_lower(current->span_id),
                                    current->trace_state, current->trace_flags, nullptr};
}

}  // namespace velk::gandrel
