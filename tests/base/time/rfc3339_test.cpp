#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>

#include "base/time/rfc3339_format.hpp"
#include "base/time/rfc3339_parse.hpp"
#include "support/oracle.hpp"

namespace velk::time {
namespace {

constexpr std::int64_t k20240501Noon = 1714564800;  // 2024-05-01T12:00:00Z

TEST(Rfc3339Format, FractionHasThreeSixOrNineDigitsOnlyWhenNotZero) {
  struct Case {
    UtcInstant instant;
    const char* z_text;
    const char* utc_text;
  };
  const Case cases[] = {
      {{k20240501Noon, 0}, "2024-05-01T12:00:00Z", "2024-05-01T12:00:00+00:00"},
      {{k20240501Noon, 500'000'000}, "2024-05-01T12:00:00.500Z", "2024-05-01T12:00:00.500+00:00"},
      {{k20240501Noon, 250'000'000}, "2024-05-01T12:00:00.250Z", "2024-05-01T12:00:00.250+00:00"},
      {{k20240501Noon, 1'000'000}, "2024-05-01T12:00:00.001Z", "2024-05-01T12:00:00.001+00:00"},
      {{k20240501Noon, 1'500'000}, "2024-05-01T12:00:00.001500Z", "2024-05-01T12:00:00.001500+00:00"},
      {{k20240501Noon, 1'000}, "2024-05-01T12:00:00.000001Z", "2024-05-01T12:00:00.000001+00:00"},
      {{k20240501Noon, 1}, "2024-05-01T12:00:00.000000001Z", "2024-05-01T12:00:00.000000001+00:00"},
      {{0, 0}, "1970-01-01T00:00:00Z", "1970-01-01T00:00:00+00:00"},
      {{-1, 0}, "1969-12-31T23:59:59Z", "1969-12-31T23:59:59+00:00"},
      // A leap second shows as second 60 with the rest as its fraction.
      {{1483228799, 1'000'000'000}, "2016-12-31T23:59:60Z", "2016-12-31T23:59:60+00:00"},
      {{1483228799, 1'500'000'000}, "2016-12-31T23:59:60.500Z", "2016-12-31T23:59:60.500+00:00"},
      // Years outside 0 to 9999 carry a sign and at least four digits.
      {{253402300800, 0}, "+10000-01-01T00:00:00Z", "+10000-01-01T00:00:00+00:00"},
      {{-62198755200, 0}, "-0001-01-01T00:00:00Z", "-0001-01-01T00:00:00+00:00"},
      {{-62167219200, 0}, "0000-01-01T00:00:00Z", "0000-01-01T00:00:00+00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z_text);
    EXPECT_EQ(rfc3339_z_text(c.instant), c.z_text);
    EXPECT_EQ(rfc3339_utc_text(c.instant), c.utc_text);
    EXPECT_EQ(parse_rfc3339(c.z_text), c.instant);
    EXPECT_EQ(parse_rfc3339(c.utc_text), c.instant);
  }
}

// The ends of the 64-bit second count, far outside the years a text is read
// back in, are still written without leaving the 64-bit range.
TEST(Rfc3339Format, WritesTheEndsOfTheSecondCount) {
  EXPECT_EQ(rfc3339_z_text({std::numeric_limits<std::int64_t>::min(), 0}), "-292277022657-01-27T08:29:52Z");
  EXPECT_EQ(rfc3339_z_text({std::numeric_limits<std::int64_t>::max(), 0}), "+292277026596-12-04T15:30:07Z");
}

TEST(Rfc3339Format, CalendarAgreesWithPython) {
  // Random whole-second instants from year 1 to 9999, written by Python's
  // datetime and by us.
  std::mt19937_64 random(20241216);
  std::uniform_int_distribution<std::int64_t> seconds(-62135596800, 253402300799);
  std::vector<std::int64_t> instants;
  std::string arguments;
  for (int i = 0; i < 300; ++i) {
    instants.push_back(seconds(random));
    arguments += ' ';
    arguments += std::to_string(instants.back());
  }
  const std::string out = testing::command_output(
      "python3 -c \"import sys, datetime as d\nfor s in sys.argv[1:]:\n t = d.datetime(1, 1, 1) + "
      "d.timedelta(seconds=int(s) + 62135596800)\n print(f'{t.year:04}-' + t.strftime('%m-%dT%H:%M:%SZ'))\"" +
      arguments);
  std::istringstream lines(out);
  std::string expected;
  std::size_t index = 0;
  while (lines >> expected) {
    ASSERT_LT(index, instants.size());
    const UtcInstant instant{instants[index], 0};
    EXPECT_EQ(rfc3339_z_text(instant), expected);
    EXPECT_EQ(parse_rfc3339(expected), instant);
    ++index;
  }
  EXPECT_EQ(index, instants.size());
}

TEST(Rfc3339Parse, AcceptsLenientFormsAndAppliesTheOffset) {
  struct Case {
    const char* text;
    UtcInstant instant;
  };
  const Case cases[] = {
      {"2024-05-01T12:00:00Z", {k20240501Noon, 0}},
      {"2024-05-01t12:00:00z", {k20240501Noon, 0}},
      {"2024-05-01 12:00:00Z", {k20240501Noon, 0}},
      {"2024-05-01T12:00:00UTC", {k20240501Noon, 0}},
      {"2024-05-01T12:00:00 utc", {k20240501Noon, 0}},
      {"2024-05-01T14:00:00+02:00", {k20240501Noon, 0}},
      {"2024-05-01T14:00:00+0200", {k20240501Noon, 0}},
      {"2024-05-01T07:30:00-04:30", {k20240501Noon, 0}},
      {"2024-05-01T07:30:00\xE2\x88\x92"
       "04:30",
       {k20240501Noon, 0}},
      {"2024-05-02T11:59:00+23:59", {k20240501Noon, 0}},
      {"  2024-05-01T12:00:00Z  \n", {k20240501Noon, 0}},
      {"2024 - 05 - 01T 12 : 00 : 00 Z", {k20240501Noon, 0}},
      {"2024-5-1T12:0:0Z", {k20240501Noon, 0}},
      {"2024-05-01T12:00:00.5Z", {k20240501Noon, 500'000'000}},
      {"2024-05-01T12:00:00.123456789999Z", {k20240501Noon, 123'456'789}},
      {"2024-05-01T12:00:00.000001+00:00", {k20240501Noon, 1'000}},
      {"2024-05-01T12:59:60+01:00", {k20240501Noon - 1, 1'000'000'000}},
      {"2024-05-01T00:00:00+14:00", {k20240501Noon - 26 * 3600, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_rfc3339(c.text), c.instant);
  }
}

TEST(Rfc3339Parse, RefusesWithTheDateParserMessages) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "premature end of input"},
      {"2024-05-01", "premature end of input"},
      {"2024-05-01T12:00", "premature end of input"},
      {"2024-05-01T12:00:00", "premature end of input"},
      {"2024-05-01T12:00:00.", "premature end of input"},
      {"2024-05-01T12:00:00+01", "premature end of input"},
      {"2024-05-01T12:00:00+1", "premature end of input"},
      {"2024-05-01T12:00:00Z junk", "trailing input"},
      {"2024-05-01T12:00:00+01:000", "trailing input"},
      {"abc", "input contains invalid characters"},
      {"2024/05/01T12:00:00Z", "input contains invalid characters"},
      {"2024-05-01X12:00:00Z", "input contains invalid characters"},
      {"2024-05-011T12:00:00Z", "input contains invalid characters"},
      {"2024-05-01T12:00:00.Z", "input contains invalid characters"},
      {"2024-05-01T12:00:00 GMT", "input contains invalid characters"},
      {"2024-05-01T12:00:00+0a:00", "input contains invalid characters"},
      {"20245-05-01T12:00:00Z", "input contains invalid characters"},
      {"2024-13-01T12:00:00Z", "input is out of range"},
      {"2024-00-01T12:00:00Z", "input is out of range"},
      {"2024-05-32T12:00:00Z", "input is out of range"},
      {"2023-02-29T12:00:00Z", "input is out of range"},
      {"2024-05-01T24:00:00Z", "input is out of range"},
      {"2024-05-01T12:60:00Z", "input is out of range"},
      {"2024-05-01T12:00:61Z", "input is out of range"},
      {"2024-05-01T12:00:00+24:00", "input is out of range"},
      {"2024-05-01T12:00:00+01:60", "input is out of range"},
      {"+262144-01-01T00:00:00Z", "input is out of range"},
      {"+262143-12-31T23:59:59-01:00", "input is out of range"},
      {"+99999999999-01-01T00:00:00Z", "input is out of range"},
      // A field out of range is found before text left after the zone.
      {"2024-13-01T12:00:00Z junk", "input is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse_rfc3339(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const DateTimeParseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(UtcInstant, FromSysTimeSplitsSecondsAndNanos) {
  using namespace std::chrono;
  const system_clock::time_point before_epoch{duration_cast<system_clock::duration>(-1500ms)};
  EXPECT_EQ(UtcInstant::from_sys_time(before_epoch), (UtcInstant{-2, 500'000'000}));
  const auto now = UtcInstant::now();
  EXPECT_GT(now.seconds, k20240501Noon);
  EXPECT_LT(now.nanos, 1'000'000'000u);
}

}  // namespace
}  // namespace velk::time
