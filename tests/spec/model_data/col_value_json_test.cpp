#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "base/record/record.hpp"
#include "base/time/civil_date.hpp"
#include "spec/model_data/col_value_json.hpp"

namespace velk::spec {
namespace {

ColValue at(time::CivilDate date, std::int64_t second_of_day, std::uint32_t nanos) {
  return ColValue(time::UtcInstant{time::days_from_civil(date) * time::kSecondsPerDay + second_of_day, nanos});
}

TEST(ColValueJsonTest, EachKindTakesItsJsonValue) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    ColValue value;
    Json json;
  } cases[] = {
      {ColValue(std::int64_t{-7}), Json(-7)},
      {ColValue(std::numeric_limits<std::int64_t>::min()), Json(std::numeric_limits<std::int64_t>::min())},
      {ColValue(std::numeric_limits<std::int64_t>::max()), Json(std::numeric_limits<std::int64_t>::max())},
      {ColValue(1.5), Json(1.5)},
      {ColValue(1e300), Json(1e300)},
      {ColValue(std::nan("")), Json()},
      {ColValue(kInfinity), Json()},
      {ColValue(-kInfinity), Json()},
      {ColValue(std::string("a\"b")), Json("a\"b")},
      {ColValue(false), Json(false)},
      {ColValue(ColValueList{}), Json::array()},
      {ColValue(ColValueList{ColValue(ColValueList{ColValue(std::int64_t{1}), ColValue(std::nan(""))}),
                             ColValue(ColValueList{}), ColValue(std::string("z"))}),
       Json::parse(R"([[1,null],[],"z"])")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(col_value_to_json_value(c.value), c.json) << c.json.dump();
  }
  const Json negative_zero = col_value_to_json_value(ColValue(-0.0));
  ASSERT_TRUE(negative_zero.is_number_float());
  EXPECT_TRUE(std::signbit(negative_zero.get<double>()));
  EXPECT_TRUE(col_value_to_json_value(ColValue(std::int64_t{3})).is_number_integer());
}

TEST(ColValueJsonTest, TimestampsAreRfc3339InUtcWithTheFewestFractionDigits) {
  const struct {
    ColValue value;
    const char* text;
  } cases[] = {
      {at({2025, 1, 2}, 3 * 3600 + 4 * 60 + 5, 0), "2025-01-02T03:04:05Z"},
      {at({2025, 1, 2}, 0, 1'000'000), "2025-01-02T00:00:00.001Z"},
      {at({2025, 1, 2}, 0, 1'500'000), "2025-01-02T00:00:00.001500Z"},
      {at({2025, 1, 2}, 0, 1), "2025-01-02T00:00:00.000000001Z"},
      {at({2025, 1, 2}, 59, 120'000'000), "2025-01-02T00:00:59.120Z"},
      {at({1969, 12, 31}, 86'399, 999'999'000), "1969-12-31T23:59:59.999999Z"},
      {at({0, 1, 1}, 0, 0), "0000-01-01T00:00:00Z"},
      {at({9999, 12, 31}, 0, 0), "9999-12-31T00:00:00Z"},
      {at({10000, 1, 1}, 0, 0), "+10000-01-01T00:00:00Z"},
      {at({-1, 3, 1}, 0, 0), "-0001-03-01T00:00:00Z"},
      {at({-12345, 6, 7}, 0, 5'000), "-12345-06-07T00:00:00.000005Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(col_value_to_json_value(c.value), Json(c.text)) << c.text;
  }
}

// A column rule written into a JSON value carries the value's JSON value,
// where JSON text has the same and YAML its own words for a float that is
// no number.
TEST(ColValueJsonTest, AColumnRuleWrittenIntoAJsonValueTakesIt) {
  const ColValue value(ColValueList{ColValue(std::nan("")), at({2024, 5, 1}, 0, 500'000'000)});
  const ColumnRule rule{"v", SplitOp::In, value};
  EXPECT_EQ(record::write_value(rule).at("value"), col_value_to_json_value(value));
  EXPECT_EQ(record::write_text(rule), R"({"name":"v","op":"In","value":[null,"2024-05-01T00:00:00.500Z"]})");
  EXPECT_EQ(record::write_yaml(rule), "name: v\nop: In\nvalue:\n- .nan\n- 2024-05-01T00:00:00.500Z\n");
}

}  // namespace
}  // namespace velk::spec
