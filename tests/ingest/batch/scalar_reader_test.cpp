// A scalar cell's text converted for its column: the texts read directly
// (plain strings, short integers, literal booleans) and those near them,
// which the JSON reader's rules decide, give what the JSON reader gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ingest/batch/scalar_column.hpp"

namespace velk::ingest::scalar_reader_tests {
namespace {

using spec::table::ArrowTypeId;

struct Case {
  ArrowTypeId type;
  std::string text;
  // Nothing for a text the column refuses.
  std::optional<ScalarValue> expected;
};

std::string shown(const std::optional<ScalarValue>& value) {
  if (!value) return "refused";
  if (const auto* text = std::get_if<std::string_view>(&*value)) return "text " + std::string(*text);
  if (const auto* integer = std::get_if<std::int64_t>(&*value)) return "int " + std::to_string(*integer);
  if (const auto* integer = std::get_if<std::uint64_t>(&*value)) return "uint " + std::to_string(*integer);
  return "double " + std::to_string(std::get<double>(*value));
}

TEST(ScalarReader, ReadsEachCellAsTheJsonReaderDoes) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::vector<Case> cases = {
      {ArrowTypeId::Int64, "0", std::int64_t{0}},
      {ArrowTypeId::Int64, "-0", std::int64_t{0}},
      {ArrowTypeId::Int64, "-7", std::int64_t{-7}},
      {ArrowTypeId::Int64, "123456789012345678", std::int64_t{123456789012345678}},
      {ArrowTypeId::Int64, "-123456789012345678", std::int64_t{-123456789012345678}},
      {ArrowTypeId::Int64, "1234567890123456789", std::int64_t{1234567890123456789}},
      {ArrowTypeId::Int64, "9223372036854775807", kMax},
      {ArrowTypeId::Int64, "-9223372036854775808", kMin},
      {ArrowTypeId::Int64, "9223372036854775808", std::nullopt},
      {ArrowTypeId::Int64, " 5 ", std::int64_t{5}},
      {ArrowTypeId::Int64, "007", std::nullopt},
      {ArrowTypeId::Int64, "-07", std::nullopt},
      {ArrowTypeId::Int64, "00", std::nullopt},
      {ArrowTypeId::Int64, "+1", std::nullopt},
      {ArrowTypeId::Int64, "-", std::nullopt},
      {ArrowTypeId::Int64, "", std::nullopt},
      {ArrowTypeId::Int64, "1a", std::nullopt},
      {ArrowTypeId::Int64, "1e3", std::nullopt},
      {ArrowTypeId::Int64, "1.0", std::nullopt},
      {ArrowTypeId::Int64, "\"5\"", std::nullopt},
      {ArrowTypeId::Int8, "127", std::int64_t{127}},
      {ArrowTypeId::Int8, "-128", std::int64_t{-128}},
      {ArrowTypeId::Int8, "128", std::nullopt},
      {ArrowTypeId::UInt64, "-1", std::nullopt},
      {ArrowTypeId::UInt64, "18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {ArrowTypeId::Boolean, "true", std::int64_t{1}},
      {ArrowTypeId::Boolean, "false", std::int64_t{0}},
      {ArrowTypeId::Boolean, " true", std::int64_t{1}},
      {ArrowTypeId::Boolean, "True", std::nullopt},
      {ArrowTypeId::Boolean, "truex", std::nullopt},
      {ArrowTypeId::Boolean, "1", std::nullopt},
      {ArrowTypeId::Utf8, "\"abc\"", std::string_view("abc")},
      {ArrowTypeId::Utf8, "\"\"", std::string_view("")},
      {ArrowTypeId::Utf8, "\"~\x7f\"", std::string_view("~\x7f")},
      {ArrowTypeId::Utf8, " \"x\" ", std::string_view("x")},
      {ArrowTypeId::Utf8, "\"a\\u0041\"", std::string_view("aA")},
      {ArrowTypeId::Utf8, "\"\\\"\"", std::string_view("\"")},
      {ArrowTypeId::Utf8, "\"\xc3\xa9\"", std::string_view("\xc3\xa9")},
      {ArrowTypeId::Utf8, "\"\xff\"", std::nullopt},
      {ArrowTypeId::Utf8, "\"a\"b\"", std::nullopt},
      {ArrowTypeId::Utf8, "\"a\tb\"", std::nullopt},
      {ArrowTypeId::Utf8, "\"a", std::nullopt},
      {ArrowTypeId::Utf8, "\"", std::nullopt},
      {ArrowTypeId::Utf8, "5", std::nullopt},
  };
  for (const Case& test : cases) {
    const spec::table::ArrowType type = spec::table::arrow_type(test.type);
    const std::optional<ScalarReader> read = scalar_reader(type);
    ASSERT_TRUE(read.has_value());
    std::string scratch;
    EXPECT_EQ(shown((*read)(type, test.text, scratch)), shown(test.expected)) << test.text;
  }
}

}  // namespace
}  // namespace velk::ingest::scalar_reader_tests
