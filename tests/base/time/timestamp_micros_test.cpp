// Timestamp texts of ingest columns as microsecond counts, strictly in the
// RFC 3339 form.

#include "base/time/timestamp_micros.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velk::time {
namespace {

constexpr std::int64_t kJan2 = 1704164645LL * 1000000;  // 2024-01-02T03:04:05Z

TEST(TimestampMicros, InstantsWithZoneOrOffset) {
  const struct {
    const char* text;
    std::optional<std::int64_t> micros;
  } cases[] = {
      {"2024-01-02T03:04:05Z", kJan2},
      {"2024-01-02t03:04:05z", kJan2},
      {"2024-01-02T05:04:05+02:00", kJan2},
      {"2024-01-02T00:04:05-03:00", kJan2},
      {"2024-01-02T03:04:05.1234567Z", kJan2 + 123456},
      {"1969-12-31T23:59:59.9999999Z", -1},
      {"2024-01-02T03:04:05", std::nullopt},
      {"2024-01-02 03:04:05Z", std::nullopt},
      {"2024-02-30T03:04:05Z", std::nullopt},
      {"2024-01-02T24:00:00Z", std::nullopt},
      {"2024-01-02T03:04:60Z", std::nullopt},
      {"2024-01-02T03:04:05+0200", std::nullopt},
      {"2024-01-02T03:04:05.Z", std::nullopt},
      {"2024-01-02T03:04:05Z ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_utc_timestamp_micros(c.text), c.micros) << c.text;
}

TEST(TimestampMicros, ZonedKeepsTheWallClockTime) {
  const auto zoned = parse_zoned_timestamp_micros("2024-05-01T10:00:00+02:00");
  ASSERT_TRUE(zoned.has_value());
  EXPECT_EQ(zoned->local - zoned->utc, 2LL * 3600 * 1000000);
  EXPECT_EQ(zoned->local, *parse_naive_timestamp_micros("2024-05-01T10:00:00"));
}

TEST(TimestampMicros, NaiveDateTimes) {
  EXPECT_EQ(parse_naive_timestamp_micros("2024-01-02T03:04:05"), kJan2);
  EXPECT_EQ(parse_naive_timestamp_micros("2024-01-02T03:04:05.5"), kJan2 + 500000);
  EXPECT_EQ(parse_naive_timestamp_micros("2024-01-02T03:04:05Z"), std::nullopt);
  EXPECT_EQ(parse_naive_timestamp_micros("2024-01-02T03:04:05+00:00"), std::nullopt);
  EXPECT_EQ(parse_naive_timestamp_micros("2023-02-29T00:00:00"), std::nullopt);
}

}  // namespace
}  // namespace velk::time
