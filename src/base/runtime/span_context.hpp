#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velk::runtime {

// The trace context of one span: what a request needs to carry the W3C
// trace-context headers of the span that caused it.
struct SpanContext {
  std::array<std::uint8_t, 16> trace_id{};
  std::array<std::uint8_t, 8> span_id{};
  std::uint8_t trace_flags = 0;
  // The `tracestate` header text; empty when the span has no trace state.
  std::string trace_state;

  friend bool operator==(const SpanContext&, const SpanContext&) = default;
};

}  // namespace velk::runtime
