// A scalar cell's text converted for its column: the texts read directly
// (plain strings, short integers, literal booleans) and those near them,
// which the JSON reader's rules decide, give what the JSON reader gives;
// and a cell read straight from the row's lexer gives the same value, or
// leaves it to its text, and refuses only what the JSON reader refuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "ingest/batch/row_members.hpp"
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
  char real[40];
  std::snprintf(real, sizeof real, "%.17g", std::get<double>(*value));
  return std::string("double ") + real;
}

std::vector<Case> cases() {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  return {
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
      {ArrowTypeId::Utf8, "null", std::nullopt},
      {ArrowTypeId::Float64, "0.1", 0.1},
      {ArrowTypeId::Float64, "-2.5e300", -2.5e300},
      {ArrowTypeId::Float64, "-0", -0.0},
      {ArrowTypeId::Float64, "3", 3.0},
      {ArrowTypeId::Float64, "-3", -3.0},
      {ArrowTypeId::Float64, "18446744073709551616", 18446744073709551616.0},
      {ArrowTypeId::Float64, "1e400", std::nullopt},
      {ArrowTypeId::Float64, "1e-400", 0.0},
      {ArrowTypeId::Float64, "1.", std::nullopt},
      {ArrowTypeId::Float32, "0.1", 0.1},
      {ArrowTypeId::Float64, "\"1\"", std::nullopt},
      {ArrowTypeId::Int64, "-0.0", std::nullopt},
      {ArrowTypeId::Int64, "18446744073709551616", std::nullopt},
      {ArrowTypeId::UInt8, "255", std::uint64_t{255}},
      {ArrowTypeId::UInt8, "256", std::nullopt},
      {ArrowTypeId::Boolean, "null", std::nullopt},
      {ArrowTypeId::Boolean, "fals", std::nullopt},
  };
}

TEST(ScalarReader, ReadsEachCellAsTheJsonReaderDoes) {
  for (const Case& test : cases()) {
    const spec::table::ArrowType type = spec::table::arrow_type(test.type);
    const std::optional<ScalarReader> read = scalar_reader(type);
    ASSERT_TRUE(read.has_value());
    std::string scratch;
    EXPECT_EQ(shown((*read)(type, test.text, scratch)), shown(test.expected)) << test.text;
  }
}

// The JSON reader's refusal of the text, if any.
std::optional<std::string> reader_refusal(const std::string& text) {
  try {
    check_json_text(text);
  } catch (const ReadError& refused) {
    return std::string(refused.what());
  }
  return std::nullopt;
}

TEST(ScalarReader, ReadsACellStraightFromTheLexerAsItsTextIsRead) {
  for (const Case& test : cases()) {
    const spec::table::ArrowType type = spec::table::arrow_type(test.type);
    const std::optional<ScalarValueReader> lex = scalar_value_reader(type);
    ASSERT_TRUE(lex.has_value());
    json::Lexer lexer(test.text);
    lexer.skip_whitespace();
    const std::size_t start = lexer.offset();
    std::optional<ScalarValue> value;
    try {
      if (!(*lex)(lexer, value)) {
        EXPECT_EQ(lexer.offset(), start) << test.text;
        EXPECT_FALSE(value.has_value()) << test.text;
        continue;
      }
      lexer.end_document();
    } catch (const ReadError& refused) {
      EXPECT_EQ(std::optional<std::string>(refused.what()), reader_refusal(test.text)) << test.text;
      continue;
    }
    EXPECT_EQ(reader_refusal(test.text), std::nullopt) << test.text;
    // A value left to the text is one the text's conversion decides.
    if (value) {
      EXPECT_EQ(shown(value), shown(test.expected)) << test.text;
    }
  }
}

TEST(ScalarReader, ReadsStraightFromTheLexerOnlyTheTypesTheReaderConverts) {
  for (const ArrowTypeId id : {ArrowTypeId::Date32, ArrowTypeId::FixedSizeBinary}) {
    EXPECT_FALSE(scalar_value_reader(spec::table::arrow_type(id)).has_value());
  }
  EXPECT_FALSE(
      scalar_value_reader(spec::table::arrow_timestamp(spec::table::TimeUnit::Microsecond, std::nullopt)).has_value());
}

}  // namespace
}  // namespace velk::ingest::scalar_reader_tests
