#include "base/id/trace_ids.hpp"

#include <algorithm>
#include <span>

#include "base/text/debug.hpp"
#include "base/text/hex.hpp"

namespace velk::id {

namespace {

template <std::size_t N>
std::array<std::uint8_t, N> parse_hex_id(std::string_view text, std::string_view name) {
  if (text.size() != 2 * N) {
    throw TraceContextIdError(std::string(name) + " hex length must be " + std::to_string(2 * N) +
                              ", got " + std::to_string(text.size()));
  }
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int value = text::hex_digit_value(text[i]);
    if (value < 0) {
      throw TraceContextIdError("invalid hex character: " +
                                text::debug_char(static_cast<unsigned char>(text[i])));
    }
    bytes[i / 2] = static_cast<std::uint8_t>(bytes[i / 2] * 16 + value);
  }
  return bytes;
}

template <std::size_t N>
void refuse_all_zero(const std::array<std::uint8_t, N>& bytes, std::string_view name) {
  if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) {
    throw TraceContextIdError(std::string(name) + " all-zero is the OTel invalid sentinel");
  }
}

}  // namespace

TraceId parse_trace_id(std::string_view text) {
  const auto bytes = parse_hex_id<16>(text, "trace_id");
  refuse_all_zero(bytes, "trace_id");
  return TraceId(bytes);
}

SpanId parse_span_id(std::string_view text) {
  const auto bytes = parse_hex_id<8>(text, "span_id");
  return span_id_from_bytes(bytes);
}

SpanId span_id_from_bytes(const SpanId::Bytes& bytes) {
  refuse_all_zero(bytes, "span_id");
  return SpanId(bytes);
}

std::string trace_id_to_hex(const TraceId& id) { return text::to_hex_lower(id.bytes()); }

std::string span_id_to_hex(const SpanId& id) { return text::to_hex_lower(id.bytes()); }

}  // namespace velk::id
