#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace velk::spec {

// The W3C trace context ids, held as bytes and ordered by them. The
// all-zero ids, which OpenTelemetry reserves as invalid, never exist as
// values. Failures of the readers throw VelkError (Validation) with null
// details.

class TraceId {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // 32 hex digits of either case.
  static TraceId parse(std::string_view text);
  // The bytes as read from a span row.
  static TraceId from_bytes(const Bytes& bytes);

  const Bytes& bytes() const noexcept { return bytes_; }
  friend auto operator<=>(const TraceId&, const TraceId&) = default;

 private:
  explicit TraceId(const Bytes& bytes) : bytes_(bytes) {}

  Bytes bytes_;
};

class SpanId {
 public:
  using Bytes = std::array<std::uint8_t, 8>;

  // 16 hex digits of either case.
  static SpanId parse(std::string_view text);
  // The bytes as read from a span row.
  static SpanId from_bytes(const Bytes& bytes);

  const Bytes& bytes() const noexcept { return bytes_; }
  friend auto operator<=>(const SpanId&, const SpanId&) = default;

 private:
  explicit SpanId(const Bytes& bytes) : bytes_(bytes) {}

  Bytes bytes_;
};

inline TraceId parse_trace_id(std::string_view text) { return TraceId::parse(text); }
inline SpanId parse_span_id(std::string_view text) { return SpanId::parse(text); }
inline TraceId trace_id_from_bytes(const TraceId::Bytes& bytes) { return TraceId::from_bytes(bytes); }
inline SpanId span_id_from_bytes(const SpanId::Bytes& bytes) { return SpanId::from_bytes(bytes); }

// Lowercase hex, high nibble first: 32 and 16 characters.
std::string trace_id_to_hex(const TraceId& id);
std::string span_id_to_hex(const SpanId& id);

}  // namespace velk::spec
