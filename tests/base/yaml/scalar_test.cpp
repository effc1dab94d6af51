#include "base/yaml/scalar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/float_text.hpp"
#include "base/yaml/yaml_error.hpp"

namespace velk::yaml {
namespace {

// One readable line per typed value, so tables can state expectations.
std::string describe(const ScalarValue& value) {
  switch (value.kind) {
    case ScalarValue::Kind::kNull: return "null";
    case ScalarValue::Kind::kBoolean: return value.boolean ? "bool true" : "bool false";
    case ScalarValue::Kind::kUnsigned: return "uint " + std::to_string(value.unsigned_value);
    case ScalarValue::Kind::kSigned: return "int " + std::to_string(value.signed_value);
    case ScalarValue::Kind::kFloat: return "float " + json::f64_yaml_text(value.float_value);
    case ScalarValue::Kind::kWideInteger: return "wide " + value.text;
    case ScalarValue::Kind::kText: return "text " + value.text;
  }
  return "?";
}

struct PlainCase {
  std::string text;
  std::string expected;
};

TEST(PlainScalarTest, TypesBySpelling) {
  const std::vector<PlainCase> cases = {
      {"", "null"},
      {"~", "null"},
      {"null", "null"},
      {"Null", "null"},
      {"NULL", "null"},
      {"nULL", "text nULL"},
      {"true", "bool true"},
      {"True", "bool true"},
      {"TRUE", "bool true"},
      {"false", "bool false"},
      {"False", "bool false"},
      {"FALSE", "bool false"},
      {"tRUE", "text tRUE"},
      {"yes", "text yes"},
      {"no", "text no"},
      {"on", "text on"},
      {"off", "text off"},
      {"0", "uint 0"},
      {"12", "uint 12"},
      {"+12", "uint 12"},
      {"-12", "int -12"},
      {"-0", "int 0"},
      {"0x1F", "uint 31"},
      {"0x1f", "uint 31"},
      {"+0x1F", "uint 31"},
      {"-0x1F", "int -31"},
      {"0o17", "uint 15"},
      {"0b101", "uint 5"},
      {"-0b101", "int -5"},
      {"0X1F", "text 0X1F"},
      {"0x", "text 0x"},
      {"-0x", "text -0x"},
      {"0xG", "text 0xG"},
      {"0o8", "text 0o8"},
      {"0x+1", "text 0x+1"},
      {"+-1", "text +-1"},
      {"++1", "text ++1"},
      {"1_000", "text 1_000"},
      {"007", "text 007"},
      {"-012", "text -012"},
      {"+00", "text +00"},
      {"18446744073709551615", "uint 18446744073709551615"},
      {"18446744073709551616", "wide 18446744073709551616"},
      {"-9223372036854775808", "int -9223372036854775808"},
      {"-9223372036854775809", "wide -9223372036854775809"},
      {"0x10000000000000000", "wide 18446744073709551616"},
      {"340282366920938463463374607431768211455", "wide 340282366920938463463374607431768211455"},
      {"-170141183460469231731687303715884105728", "wide -170141183460469231731687303715884105728"},
      // Too long for 128 bits: a decimal becomes a float, hexadecimal stays text.
      {"340282366920938463463374607431768211456", "float 3.402823669209385e38"},
      {"0x1000000000000000000000000000000000", "text 0x1000000000000000000000000000000000"},
      {"1.5", "float 1.5"},
      {"-0.25", "float -0.25"},
      {"+1.5", "float 1.5"},
      {"2e10", "float 20000000000.0"},
      {"1E-3", "float 0.001"},
      {".5", "float 0.5"},
      {"5.", "float 5.0"},
      {"1e-400", "float 0.0"},
      {"1e400", "text 1e400"},
      {".inf", "float .inf"},
      {".Inf", "float .inf"},
      {".INF", "float .inf"},
      {"+.inf", "float .inf"},
      {"-.inf", "float -.inf"},
      {"-.INF", "float -.inf"},
      {".nan", "float .nan"},
      {".NaN", "float .nan"},
      {".NAN", "float .nan"},
      {"+.nan", "text +.nan"},
      {"inf", "text inf"},
      {"nan", "text nan"},
      {"infinity", "text infinity"},
      {"1.2.3", "text 1.2.3"},
      {"1e", "text 1e"},
      {"e5", "text e5"},
      {".", "text ."},
      {" 1", "text  1"},
  };
  for (const PlainCase& c : cases) {
    EXPECT_EQ(describe(resolve_plain_scalar(c.text)), c.expected) << "plain scalar `" << c.text << "`";
  }
}

Node scalar(std::string tag, std::string text, ScalarStyle style) {
  Node node;
  node.tag = std::move(tag);
  node.text = std::move(text);
  node.style = style;
  node.mark = Mark{2, 7};
  return node;
}

struct TaggedCase {
  std::string tag;
  std::string text;
  ScalarStyle style;
  std::string expected;  // the description, or the failure's message
};

TEST(ResolveScalarTest, StyleAndTagDecide) {
  const auto plain = ScalarStyle::kPlain;
  const auto quoted = ScalarStyle::kSingleQuoted;
  const std::vector<TaggedCase> cases = {
      {"", "12", plain, "uint 12"},
      {"", "12", quoted, "text 12"},
      {"", "true", ScalarStyle::kDoubleQuoted, "text true"},
      {"", "1", ScalarStyle::kLiteral, "text 1"},
      {"", "~", ScalarStyle::kFolded, "text ~"},
      {"", "", quoted, "text "},
      {std::string(kIntTag), "12", quoted, "uint 12"},
      {std::string(kIntTag), "0x10", plain, "uint 16"},
      {std::string(kIntTag), "-7", ScalarStyle::kDoubleQuoted, "int -7"},
      {std::string(kIntTag), "1.5", plain, "invalid value: string \"1.5\", expected an integer"},
      {std::string(kIntTag), "007", plain, "invalid value: string \"007\", expected an integer"},
      {std::string(kBoolTag), "True", quoted, "bool true"},
      {std::string(kBoolTag), "yes", plain, "invalid value: string \"yes\", expected a boolean"},
      {std::string(kFloatTag), "5", plain, "float 5.0"},
      {std::string(kFloatTag), "-.inf", quoted, "float -.inf"},
      {std::string(kFloatTag), "abc", plain, "invalid value: string \"abc\", expected a float"},
      {std::string(kNullTag), "Null", plain, "null"},
      {std::string(kNullTag), "", plain, "invalid value: string \"\", expected null"},
      {std::string(kNullTag), "a\"b\n", quoted, "invalid value: string \"a\\\"b\\n\", expected null"},
      {"tag:yaml.org,2002:str", "12", plain, "text 12"},
      {"tag:example.com,2000:thing", "true", plain, "text true"},
      // A local tag leaves the typing to the spelling and style.
      {"!foo", "12", plain, "uint 12"},
      {"!foo", "12", quoted, "text 12"},
      {"!", "true", plain, "bool true"},
  };
  for (const TaggedCase& c : cases) {
    std::string got;
    try {
      got = describe(resolve_scalar(scalar(c.tag, c.text, c.style)));
    } catch (const YamlError& error) {
      got = error.message();
      EXPECT_EQ(error.position(), (TextPosition{3, 8})) << "mark of " << c.tag << " " << c.text;
    }
    EXPECT_EQ(got, c.expected) << "tag `" << c.tag << "` text `" << c.text << "`";
  }
}

// A scalar said not to fail or widen types, in every tag and style, without
// a failure and as something narrower than a wide integer; the edges of 64
// bits in each base and sign are said to.
TEST(ResolveScalarTest, WhatCannotFailOrWidenTypesNarrowly) {
  const std::vector<std::string> texts = {"",
                                          "12",
                                          "~",
                                          "yes",
                                          "true",
                                          "1.5",
                                          "-.inf",
                                          "007",
                                          "0x",
                                          "abc",
                                          "999999999999999999",
                                          "-999999999999999999",
                                          "0xFFFFFFFFFFFFFFFF",
                                          "-0x7FFFFFFFFFFFFFFF",
                                          "0o1777777777777777777777",
                                          "18446744073709551615",
                                          "18446744073709551616",
                                          "-9223372036854775809",
                                          "0x10000000000000000",
                                          "0b" + std::string(65, '1'),
                                          "a text much longer than nineteen"};
  const std::vector<std::string> tags = {"",
                                         "!",
                                         "!foo",
                                         "tag:yaml.org,2002:str",
                                         "tag:example.com,2000:x",
                                         std::string(kIntTag),
                                         std::string(kBoolTag),
                                         std::string(kFloatTag),
                                         std::string(kNullTag)};
  for (const ScalarStyle style : {ScalarStyle::kPlain, ScalarStyle::kSingleQuoted, ScalarStyle::kLiteral}) {
    for (const std::string& tag : tags) {
      for (const std::string& text : texts) {
        const Node node = scalar(tag, text, style);
        if (may_fail_or_widen(node)) continue;
        ScalarValue::Kind kind = ScalarValue::Kind::kWideInteger;
        EXPECT_NO_THROW(kind = scalar_type(node).kind) << "tag `" << tag << "` text `" << text << "`";
        EXPECT_NE(kind, ScalarValue::Kind::kWideInteger) << "tag `" << tag << "` text `" << text << "`";
      }
    }
  }
  for (const char* text : {"18446744073709551616", "-9223372036854775809", "0x10000000000000000"}) {
    EXPECT_TRUE(may_fail_or_widen(scalar("", text, ScalarStyle::kPlain))) << text;
    EXPECT_TRUE(may_fail_or_widen(scalar("!foo", text, ScalarStyle::kPlain))) << text;
  }
  EXPECT_TRUE(may_fail_or_widen(scalar(std::string(kNullTag), "x", ScalarStyle::kSingleQuoted)));
}

// The kind-only typing gives what resolve_scalar gives, its texts aside: a
// text is left to the node, a wide integer keeps its digits.
TEST(ResolveScalarTest, ScalarTypeAgreesWithoutCopyingTexts) {
  const ScalarStyle plain = ScalarStyle::kPlain;
  const ScalarStyle quoted = ScalarStyle::kDoubleQuoted;
  const std::vector<TaggedCase> cases = {
      {"", "a text longer than the small-string room", plain, ""},
      {"", "0123", plain, ""},
      {"", "true", quoted, ""},
      {"!foo", "-17", plain, ""},
      {"", "340282366920938463463374607431768211455", plain, ""},
      {"", "-1.5e3", plain, ""},
      {"", "~", plain, ""},
      {std::string(kIntTag), "0x1f", quoted, ""},
  };
  for (const TaggedCase& c : cases) {
    const Node node = scalar(c.tag, c.text, c.style);
    const ScalarValue full = resolve_scalar(node);
    const ScalarValue typed = scalar_type(node);
    if (full.kind == ScalarValue::Kind::kText) {
      EXPECT_EQ(typed.kind, ScalarValue::Kind::kText) << c.text;
      EXPECT_EQ(full.text, c.text);
      EXPECT_TRUE(typed.text.empty()) << c.text;
    } else {
      EXPECT_EQ(describe(typed), describe(full)) << c.text;
    }
  }
}

}  // namespace
}  // namespace velk::yaml
