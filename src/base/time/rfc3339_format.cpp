#include "base/time/rfc3339_format.hpp"

#include <cstring>
#include <string_view>

#include "base/time/civil_date.hpp"

namespace velk::time {

namespace {

constexpr std::uint32_t kNanosPerSecondOfFraction = 1'000'000'000;

// Writes `value` as exactly `count` digits, zeros first, and gives the end.
char* write_digits(char* out, std::uint64_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + count;
}

// The year with at least four digits, a sign before a negative year or one
// past 9999.
char* write_year(char* out, std::int64_t year) {
  if (year < 0) *out++ = '-';
  if (year > 9999) *out++ = '+';
  std::uint64_t magnitude = year < 0 ? 0 - static_cast<std::uint64_t>(year) : static_cast<std::uint64_t>(year);
  int count = 4;
  for (std::uint64_t rest = magnitude / 10000; rest != 0; rest /= 10) ++count;
  return write_digits(out, magnitude, count);
}

// Nothing for a whole second, else a point and 3, 6 or 9 digits.
char* write_fraction(char* out, std::uint32_t nanos) {
  if (nanos == 0) return out;
  *out++ = '.';
  if (nanos % 1'000'000 == 0) return write_digits(out, nanos / 1'000'000, 3);
  if (nanos % 1'000 == 0) return write_digits(out, nanos / 1'000, 6);
  return write_digits(out, nanos, 9);
}

char* write_separated(char* out, char separator, std::int64_t two_digit_value) {
  *out++ = separator;
  return write_digits(out, static_cast<std::uint64_t>(two_digit_value), 2);
}

std::string rfc3339_text(const UtcInstant& instant, std::string_view zone) {
  const std::int64_t days = floor_div(instant.seconds, kSecondsPerDay);
  // The remainder, not seconds less days times a day: that product leaves
  // the 64-bit range for the earliest instants.
  const std::int64_t remainder = instant.seconds % kSecondsPerDay;
  const std::int64_t second_of_day = remainder < 0 ? remainder + kSecondsPerDay : remainder;
  const CivilDate date = civil_from_days(days);
  std::int64_t second = second_of_day % 60;
  std::uint32_t nanos = instant.nanos;
  if (nanos >= kNanosPerSecondOfFraction) {  // leap second
    second += 1;
    nanos -= kNanosPerSecondOfFraction;
  }
  // A sign and 20 year digits, "-MM-DDTHH:MM:SS", ".nnnnnnnnn", the zone.
  char text[64];
  char* end = write_year(text, date.year);
  end = write_separated(end, '-', date.month);
  end = write_separated(end, '-', date.day);
  end = write_separated(end, 'T', second_of_day / 3600);
  end = write_separated(end, ':', second_of_day / 60 % 60);
  end = write_separated(end, ':', second);
  end = write_fraction(end, nanos);
  std::memcpy(end, zone.data(), zone.size());
  end += zone.size();
  return std::string(text, end);
}

}  // namespace

std::string rfc3339_z_text(const UtcInstant& instant) { return rfc3339_text(instant, "Z"); }

std::string rfc3339_utc_text(const UtcInstant& instant) { return rfc3339_text(instant, "+00:00"); }

}  // namespace velk::time
