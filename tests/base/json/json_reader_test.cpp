#include "base/json/json_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/json/json_writer.hpp"
#include "support/read_outcome.hpp"

namespace velk::json {
namespace {

// A text that reads, and the compact text of the value read (integers and
// floats tell apart by the ".0" or exponent of the float text).
struct ValueCase {
  std::string text;
  std::string compact;
};

TEST(JsonReader, ReadsValues) {
  const std::vector<ValueCase> cases = {
      {"null", "null"},
      {" \t\r\n true \n", "true"},
      {"false", "false"},
      {"0", "0"},
      {"-0", "-0.0"},
      {"-1", "-1"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "1.8446744073709552e+19"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9.223372036854776e+18"},
      {"123456789012345678901234567890", "1.2345678901234568e+29"},
      {"1.5", "1.5"},
      {"1.0", "1.0"},
      {"1E2", "100.0"},
      {"1e+2", "100.0"},
      {"-2.5e-3", "-0.0025"},
      {"0.1000000000000000000000000000001", "0.1"},
      {"2.5e-324", "5e-324"},
      {"1e-400", "0.0"},
      {"-1e-400", "-0.0"},
      {"0e99999999999", "0.0"},
      {"1e-99999999999", "0.0"},
      {"1.7976931348623157e308", "1.7976931348623157e+308"},
      {R"("a\"\\\/\b\f\n\r\t")", R"("a\"\\/\b\f\n\r\t")"},
      {R"("\u00e9\u0001\ud83d\ude00")", "\"\xC3\xA9\\u0001\xF0\x9F\x98\x80\""},
      {"\"\xC3\xA9\"", "\"\xC3\xA9\""},
      {"[]", "[]"},
      {"{}", "{}"},
      {"[ 1 , [ 2 , { \"x\" : [ ] } ] , { } ]", R"([1,[2,{"x":[]}],{}])"},
      {R"({"b":1,"a":2})", R"({"b":1,"a":2})"},
      // A repeated name keeps its first place and its last value.
      {R"({"a":1,"b":2,"a":{"c":3}})", R"({"a":{"c":3},"b":2})"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(compact_json_text(parse_json_text(c.text)), c.compact);
  }
}

TEST(JsonReader, NumbersKeepTheirKind) {
  EXPECT_TRUE(parse_json_text("7").is_number_unsigned());
  EXPECT_TRUE(parse_json_text("-7").is_number_integer());
  EXPECT_FALSE(parse_json_text("-7").is_number_unsigned());
  EXPECT_TRUE(parse_json_text("7.0").is_number_float());
  EXPECT_TRUE(parse_json_text("-0").is_number_float());
  EXPECT_TRUE(std::signbit(parse_json_text("-0").get<double>()));
}

std::string key_name(int i) { return std::string("k").append(std::to_string(i)); }

TEST(JsonReader, WideObjectWithRepeatedNames) {
  // Past the size where members are found through a table.
  std::string text = "{";
  for (int i = 0; i < 300; ++i)
    text.append("\"").append(key_name(i)).append("\":").append(std::to_string(i)).append(",");
  text += R"("k7":"seven","k250":null,"k299":[]})";
  const Json value = parse_json_text(text);
  ASSERT_EQ(value.size(), 300U);
  auto member = value.items().begin();
  for (int i = 0; i < 300; ++i, ++member) EXPECT_EQ(member.key(), key_name(i));
  EXPECT_EQ(value["k7"], "seven");
  EXPECT_TRUE(value["k250"].is_null());
  EXPECT_EQ(value["k299"], Json::array());
  EXPECT_EQ(value["k8"], 8U);
}

// A text that fails, and the text of the error.
struct ErrorCase {
  std::string text;
  std::string error;
};

std::string error_of(const std::string& text) {
  return velk::testing::outcome_of([&] { parse_json_text(text); });
}

TEST(JsonReader, SyntaxErrorsAndTheirPositions) {
  const std::vector<ErrorCase> cases = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"\n", "EOF while parsing a value at line 2 column 0"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"fals3", "expected ident at line 1 column 5"},
      {"x", "expected value at line 1 column 1"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[,1]", "expected value at line 1 column 2"},
      {"[1}", "expected `,` or `]` at line 1 column 3"},
      {R"({"a":1,})", "trailing comma at line 1 column 8"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {R"({"a")", "EOF while parsing an object at line 1 column 4"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{,}", "key must be a string at line 1 column 2"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
      {R"({"a":1,)", "EOF while parsing a value at line 1 column 7"},
      {R"({"a":})", "expected value at line 1 column 6"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"[1] x", "trailing characters at line 1 column 5"},
      {"1 2", "trailing characters at line 1 column 3"},
      {R"("abc)", "EOF while parsing a string at line 1 column 4"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"[\"a\nb\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {R"("\x")", "invalid escape at line 1 column 3"},
      {R"("\)", "EOF while parsing a string at line 1 column 2"},
      {R"("\u12")", "EOF while parsing a string at line 1 column 6"},
      {R"("\u12x4")", "invalid escape at line 1 column 7"},
      {R"("\udc00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\ud800x")", "unexpected end of hex escape at line 1 column 8"},
      {R"("\ud800\n")", "unexpected end of hex escape at line 1 column 9"},
      {R"("\ud800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {R"("\ud800)", "EOF while parsing a string at line 1 column 7"},
      {"\"a\xFF\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},
      {"01", "invalid number at line 1 column 2"},
      {"-01", "invalid number at line 1 column 3"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1ex", "invalid number at line 1 column 3"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-x", "invalid number at line 1 column 2"},
      {"+1", "expected value at line 1 column 1"},
      {".5", "expected value at line 1 column 1"},
      {"1e400", "number out of range at line 1 column 5"},
      {"[-1e400]", "number out of range at line 1 column 7"},
      {"1.8e308", "number out of range at line 1 column 7"},
      {"1e99999999999", "number out of range at line 1 column 12"},
      {"{\n  \"a\": x\n}", "expected value at line 2 column 8"},
      {"[\n1,\n]", "trailing comma at line 3 column 1"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(error_of(c.text), c.error);
  }
}

TEST(JsonReader, ErrorCarriesMessageAndPosition) {
  try {
    parse_json_text("[1,\n  x]");
    FAIL() << "no error";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.message(), "expected value");
    EXPECT_EQ(error.position(), (TextPosition{2, 3}));
  }
}

TEST(JsonReader, NestingStopsAt128Containers) {
  const std::string deepest_allowed = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(parse_json_text(deepest_allowed).size(), 1U);
  EXPECT_EQ(error_of(std::string(128, '[') + std::string(128, ']')), "recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(error_of(std::string(100000, '{')), "key must be a string at line 1 column 2");
  std::string objects;
  for (int i = 0; i < 200; ++i) objects += "{\"a\":";
  EXPECT_EQ(error_of(objects), "recursion limit exceeded at line 1 column 636");
}

}  // namespace
}  // namespace velk::json
