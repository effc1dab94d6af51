#include "base/text/debug_duration.hpp"

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace velk::text {

namespace {

// Writes integer_part, then "." and the fraction digits while any remain.
std::string decimal_with_unit(std::uint64_t integer_part, std::uint32_t fraction, std::uint32_t divisor,
                              std::string_view unit) {
  std::string out = std::to_string(integer_part);
  if (fraction > 0) {
    out.push_back('.');
    while (fraction > 0) {
      out.push_back(static_cast<char>('0' + fraction / divisor));
      fraction %= divisor;
      divisor /= 10;
    }
  }
  out += unit;
  return out;
}

}  // namespace

std::string debug_duration(std::chrono::nanoseconds duration) {
  if (duration.count() < 0) throw std::invalid_argument("a negative duration has no debug form");
  constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;
  const auto total = static_cast<std::uint64_t>(duration.count());
  const std::uint64_t seconds = total / kNanosPerSecond;
  const auto nanos = static_cast<std::uint32_t>(total % kNanosPerSecond);
  if (seconds > 0) return decimal_with_unit(seconds, nanos, 100'000'000, "s");
  if (nanos >= 1'000'000) return decimal_with_unit(nanos / 1'000'000, nanos % 1'000'000, 100'000, "ms");
  if (nanos >= 1'000) return decimal_with_unit(nanos / 1'000, nanos % 1'000, 100, "\xC2\xB5s");
  return decimal_with_unit(nanos, 0, 1, "ns");
}

}  // namespace velk::text
