#include "client/transport/trace_headers.hpp"

#include <span>

#include "base/runtime/trace_scope.hpp"

namespace velk::client {
namespace {

void trace_append_hex(std::string& out, std::span<const std::uint8_t> bytes) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  for (const std::uint8_t byte : bytes) {
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0x0F]);
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> current_trace_headers() {
  std::vector<std::pair<std::string, std::string>> headers;
  const runtime::TraceContext& context = runtime::current_trace_context();
  if (!context) return headers;
  std::string traceparent = "00-";
  trace_append_hex(traceparent, context->trace_id);
  traceparent.push_back('-');
  trace_append_hex(traceparent, context->span_id);
  traceparent.push_back('-');
  const std::uint8_t flags[] = {context->trace_flags};
  trace_append_hex(traceparent, flags);
  headers.emplace_back("traceparent", std::move(traceparent));
  if (!context->trace_state.empty()) headers.emplace_back("tracestate", context->trace_state);
  return headers;
}

}  // namespace velk::client
