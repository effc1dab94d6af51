#include "ingest/variant/timestamp_tz_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace velk::ingest {
namespace {

constexpr std::int64_t kSecond = 1'000'000;
constexpr std::int64_t kDay = 86'400 * kSecond;
constexpr std::int64_t kNewYear = 1'704'067'200 * kSecond;  // 2024-01-01T00:00:00Z

struct TimestampTzCase {
  std::int64_t utc;
  std::int64_t local;
  std::optional<std::string> text;
};

TEST(TimestampTzText, RendersTheStoredInstantAtItsOffsetRoundedToTheNearestMinute) {
  const TimestampTzCase cases[] = {
      {0, 7'200 * kSecond, "1970-01-01T02:00:00+02:00"},
      {1500, 1500, "1970-01-01T00:00:00.001500Z"},
      {1000, 1000, "1970-01-01T00:00:00.001Z"},
      {kNewYear, kNewYear - 5 * 3600 * kSecond, "2023-12-31T19:00:00-05:00"},
      {kNewYear, kNewYear + 90 * kSecond, "2024-01-01T00:02:00+00:02"},
      {kNewYear, kNewYear - 90 * kSecond, "2023-12-31T23:58:00-00:02"},
      {kNewYear, kNewYear + 29 * kSecond + 999'999, "2024-01-01T00:00:00Z"},
      {kNewYear, kNewYear - 29 * kSecond, "2024-01-01T00:00:00Z"},
      {kNewYear, kNewYear + 59 * kSecond, "2024-01-01T00:01:00+00:01"},
      // Nearer to 24:00 than to 23:59, which is the most a text can name.
      {kNewYear + 250'000, kNewYear + 250'000 + kDay - 1, "2024-01-01T23:59:00.250+23:59"},
      {-1, -1, "1969-12-31T23:59:59.999999Z"},
      {0, kDay, std::nullopt},
      {0, -kDay, std::nullopt},
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), std::nullopt},
  };
  for (const TimestampTzCase& one : cases) {
    EXPECT_EQ(timestamp_tz_text(one.utc, one.local), one.text) << one.utc << " " << one.local;
  }
}

TEST(TimestampTzText, RefusesDatesBeyondTheCalendarsYears) {
  // The largest microsecond count lies in the year 294247, beyond 262143.
  const std::int64_t far = std::numeric_limits<std::int64_t>::max() - kDay;
  EXPECT_EQ(timestamp_tz_text(far, far), std::nullopt);
}

}  // namespace
}  // namespace velk::ingest
