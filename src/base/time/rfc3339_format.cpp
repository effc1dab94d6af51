#include "base/time/rfc3339_format.hpp"

#include <cstdio>

#include "base/time/civil_date.hpp"

namespace velk::time {

namespace {

constexpr std::uint32_t kNanosPerSecondOfFraction = 1'000'000'000;

std::string two_digits(std::int64_t value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

std::string year_text(std::int64_t year) {
  std::string digits = std::to_string(year < 0 ? -year : year);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  if (year < 0) return "-" + digits;
  if (year > 9999) return "+" + digits;
  return digits;
}

std::string fraction_text(std::uint32_t nanos) {
  if (nanos == 0) return "";
  char buffer[16];
  if (nanos % 1'000'000 == 0) {
    std::snprintf(buffer, sizeof buffer, ".%03u", nanos / 1'000'000);
  } else if (nanos % 1'000 == 0) {
    std::snprintf(buffer, sizeof buffer, ".%06u", nanos / 1'000);
  } else {
    std::snprintf(buffer, sizeof buffer, ".%09u", nanos);
  }
  return buffer;
}

std::string rfc3339_text(const UtcInstant& instant, const char* zone) {
  const std::int64_t days = floor_div(instant.seconds, kSecondsPerDay);
  const std::int64_t second_of_day = instant.seconds - days * kSecondsPerDay;
  const CivilDate date = civil_from_days(days);
  std::int64_t second = second_of_day % 60;
  std::uint32_t nanos = instant.nanos;
  if (nanos >= kNanosPerSecondOfFraction) {  // leap second
    second += 1;
    nanos -= kNanosPerSecondOfFraction;
  }
  return year_text(date.year) + "-" + two_digits(date.month) + "-" + two_digits(date.day) + "T" +
         two_digits(second_of_day / 3600) + ":" + two_digits(second_of_day / 60 % 60) + ":" +
         two_digits(second) + fraction_text(nanos) + zone;
}

}  // namespace

std::string rfc3339_z_text(const UtcInstant& instant) { return rfc3339_text(instant, "Z"); }

std::string rfc3339_utc_text(const UtcInstant& instant) { return rfc3339_text(instant, "+00:00"); }

}  // namespace velk::time
