#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velk::id {

// Why a text or byte string is not a trace or span id; the message is the
// one the platform reports (as a validation error).
class TraceContextIdError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The W3C trace-context ids. All-zero ids are invalid and never exist as
// values. Text form: lowercase hex, two digits a byte, high nibble first.
class TraceId {
 public:
  using Bytes = std::array<std::uint8_t, 16>;
  const Bytes& bytes() const noexcept { return bytes_; }
  friend bool operator==(const TraceId&, const TraceId&) = default;

 private:
  explicit TraceId(const Bytes& bytes) : bytes_(bytes) {}
  friend TraceId parse_trace_id(std::string_view text);
  Bytes bytes_;
};

class SpanId {
 public:
  using Bytes = std::array<std::uint8_t, 8>;
  const Bytes& bytes() const noexcept { return bytes_; }
  friend bool operator==(const SpanId&, const SpanId&) = default;

 private:
  explicit SpanId(const Bytes& bytes) : bytes_(bytes) {}
  friend SpanId parse_span_id(std::string_view text);
  friend SpanId span_id_from_bytes(const Bytes& bytes);
  Bytes bytes_;
};

// 32 hex digits of either case. Throws TraceContextIdError:
// "trace_id hex length must be 32, got <n>", "invalid hex character: '<c>'"
// (the first bad byte, shown as the character of that code), or
// "trace_id all-zero is the OTel invalid sentinel".
TraceId parse_trace_id(std::string_view text);
// The same for 16 hex digits, with "span_id" in the messages.
SpanId parse_span_id(std::string_view text);
// Throws TraceContextIdError "span_id all-zero is the OTel invalid sentinel".
SpanId span_id_from_bytes(const SpanId::Bytes& bytes);

std::string trace_id_to_hex(const TraceId& id);
std::string span_id_to_hex(const SpanId& id);

}  // namespace velk::id
