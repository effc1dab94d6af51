#include "spec/identity/trace_ids.hpp"

#include <algorithm>

#include "base/text/debug.hpp"
#include "base/text/hex.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

[[noreturn]] void fail_trace_id(std::string message) { throw VelkError(VelkErrorKind::Validation, std::move(message)); }

// Reads `bytes.size()` bytes of hex text for the id named `name`.
template <std::size_t N>
std::array<std::uint8_t, N> read_hex_id(std::string_view text, std::string_view name) {
  if (text.size() != 2 * N) {
    fail_trace_id(std::string(name) + " hex length must be " + std::to_string(2 * N) + ", got " +
                  std::to_string(text.size()));
  }
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const int value = velk::text::hex_digit_value(text[pos]);
    if (value < 0) {
      // A byte of a multi-byte character is shown as the character whose
      // code is the byte's value.
      fail_trace_id("invalid hex character: " + velk::text::debug_char(static_cast<unsigned char>(text[pos])));
    }
    bytes[pos / 2] = static_cast<std::uint8_t>(bytes[pos / 2] * 16 + value);
  }
  return bytes;
}

template <std::size_t N>
void refuse_all_zero(const std::array<std::uint8_t, N>& bytes, std::string_view name) {
  if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) {
    fail_trace_id(std::string(name) + " all-zero is the OTel invalid sentinel");
  }
}

}  // namespace

TraceId TraceId::parse(std::string_view text) { return from_bytes(read_hex_id<16>(text, "trace_id")); }

TraceId TraceId::from_bytes(const Bytes& bytes) {
  refuse_all_zero(bytes, "trace_id");
  return TraceId(bytes);
}

SpanId SpanId::parse(std::string_view text) { return from_bytes(read_hex_id<8>(text, "span_id")); }

SpanId SpanId::from_bytes(const Bytes& bytes) {
  refuse_all_zero(bytes, "span_id");
  return SpanId(bytes);
}

std::string trace_id_to_hex(const TraceId& id) { return velk::text::to_hex_lower(id.bytes()); }
std::string span_id_to_hex(const SpanId& id) { return velk::text::to_hex_lower(id.bytes()); }

}  // namespace velk::spec
