#include "ingest/variant/timestamp_tz_text.hpp"

#include <algorithm>

#include "base/time/civil_date.hpp"
#include "base/time/rfc3339_format.hpp"
#include "base/time/utc_instant.hpp"

namespace velk::ingest {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = time::kSecondsPerDay * kMicrosPerSecond;
// The largest offset an RFC 3339 text can name: 23:59.
constexpr std::int64_t kMaxOffsetMinutes = 24 * 60 - 1;

bool within_calendar(std::int64_t seconds) {
  constexpr std::int64_t kFirstDay = time::days_from_civil({time::kMinYear, 1, 1});
  constexpr std::int64_t kLastDay = time::days_from_civil({time::kMaxYear, 12, 31});
  const std::int64_t day = time::floor_div(seconds, time::kSecondsPerDay);
  return day >= kFirstDay && day <= kLastDay;
}

std::string offset_text(std::int64_t offset_minutes) {
  if (offset_minutes == 0) return "Z";
  const std::int64_t magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  std::string text(1, offset_minutes < 0 ? '-' : '+');
  const auto two = [&text](std::int64_t value) {
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
  };
  two(magnitude / 60);
  text += ':';
  two(magnitude % 60);
  return text;
}

// Whole seconds to the nearest minute, half a minute away from zero, kept
// within what the text can name.
std::int64_t nearest_offset_minutes(std::int64_t offset_seconds) {
  const std::int64_t seconds = offset_seconds < 0 ? -offset_seconds : offset_seconds;
  const std::int64_t magnitude = std::min((seconds + 30) / 60, kMaxOffsetMinutes);
  return offset_seconds < 0 ? -magnitude : magnitude;
}

}  // namespace

std::optional<std::string> timestamp_tz_text(std::int64_t utc_micros, std::int64_t local_micros) {
  std::int64_t apart = 0;
  if (__builtin_sub_overflow(local_micros, utc_micros, &apart)) return std::nullopt;
  if (apart <= -kMicrosPerDay || apart >= kMicrosPerDay) return std::nullopt;
  const std::int64_t utc_seconds = time::floor_div(utc_micros, kMicrosPerSecond);
  const std::int64_t utc_sub = utc_micros - utc_seconds * kMicrosPerSecond;
  const std::int64_t offset_minutes = nearest_offset_minutes(apart / kMicrosPerSecond);
  const std::int64_t wall_seconds = utc_seconds + offset_minutes * 60;
  if (!within_calendar(utc_seconds) || !within_calendar(wall_seconds)) return std::nullopt;
  std::string text = time::rfc3339_z_text(time::UtcInstant{wall_seconds, static_cast<std::uint32_t>(utc_sub * 1000)});
  text.pop_back();  // the "Z" of UTC; the cell's own offset follows
  return text + offset_text(offset_minutes);
}

}  // namespace velk::ingest
