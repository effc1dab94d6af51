#include "ingest/variant/json_to_variant.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "ingest/batch/row_members.hpp"
#include "ingest/variant/byte_string.hpp"
#include "ingest/variant/variant_to_json.hpp"

namespace velk::ingest {
namespace {

using testing::bytes;

VariantBytes encoded(std::string_view text) {
  auto result = encode_json_as_variant(text);
  if (auto* issue = std::get_if<VariantIssue>(&result)) {
    ADD_FAILURE() << text << ": " << variant_issue_text(*issue);
    return {};
  }
  return std::get<VariantBytes>(std::move(result));
}

std::string issue_of(std::string_view text) {
  auto result = encode_json_as_variant(text);
  if (auto* issue = std::get_if<VariantIssue>(&result)) return variant_issue_text(*issue);
  return "encoded";
}

std::string round_trip(std::string_view text) {
  const VariantBytes variant = encoded(text);
  return json::compact_json_text(variant_to_json(variant.metadata, variant.value));
}

// The bytes as the Parquet Variant encoding lays them out, worked by hand.
TEST(JsonToVariant, WritesTheEncodingsBytes) {
  const VariantBytes answer = encoded("42");
  EXPECT_EQ(answer.metadata, bytes({0x01, 0x00, 0x00})) << "an empty dictionary, not marked sorted";
  EXPECT_EQ(answer.value, bytes({0x0C, 42})) << "int8";

  EXPECT_EQ(encoded(" true ").value, bytes({0x04}));
  EXPECT_EQ(encoded("null").value, bytes({0x00}));

  const VariantBytes object = encoded(R"({"b": 1, "a": 2, "b": 3})");
  EXPECT_EQ(object.metadata, bytes({0x11, 0x02, 0x00, 0x01, 0x02, 'a', 'b'})) << "sorted dictionary a, b";
  EXPECT_EQ(object.value, bytes({0x02, 0x02, 0x00, 0x01, 0x00, 0x02, 0x04, 0x0C, 0x02, 0x0C, 0x03}))
      << "fields a = 2, b = 3: the last occurrence wins";

  EXPECT_EQ(encoded("[1, 300]").value, bytes({0x03, 0x02, 0x00, 0x02, 0x05, 0x0C, 0x01, 0x10, 0x2C, 0x01}));

  const VariantBytes nested = encoded(R"({"b": {"a": 1}})");
  EXPECT_EQ(nested.metadata, bytes({0x01, 0x02, 0x00, 0x01, 0x02, 'b', 'a'})) << "b before a: not sorted";

  EXPECT_EQ(encoded("9223372036854775808").value,
            bytes({0x28, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}))
      << "decimal16 of scale 0";
}

TEST(JsonToVariant, PicksTheNarrowestType) {
  struct Case {
    const char* text;
    int header;
  };
  const Case cases[] = {
      {"127", 3 << 2}, {"-128", 3 << 2},  {"-129", 4 << 2},
      {"300", 4 << 2}, {"70000", 5 << 2}, {"5000000000", 6 << 2},
      {"1E2", 7 << 2}, {"-0.0", 7 << 2},  {"9223372036854775807", 6 << 2},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<unsigned char>(encoded(c.text).value[0]), c.header) << c.text;

  EXPECT_EQ(encoded(("\"" + std::string(63, 'x') + "\"")).value.substr(0, 1), bytes({(63 << 2) | 1})) << "short";
  EXPECT_EQ(encoded(("\"" + std::string(64, 'x') + "\"")).value.substr(0, 5), bytes({16 << 2, 64, 0, 0, 0}))
      << "a string of 64 bytes is no short string";
}

TEST(JsonToVariant, ReadsBackAsTheSameJson) {
  EXPECT_EQ(round_trip(R"({"b": 1, "a": [true, null, "x"], "b": {"z": -5, "y": 1.5}})"),
            R"({"a":[true,null,"x"],"b":{"y":1.5,"z":-5}})");
  EXPECT_EQ(round_trip("1E2"), "100.0");
  EXPECT_EQ(round_trip("18446744073709551615"), "18446744073709551615") << "decimal16 back to an integer";
  EXPECT_EQ(round_trip(R"("caf\u00e9 \ud83d\ude00")"), "\"café 😀\"");
  EXPECT_EQ(round_trip("[]"), "[]");
  EXPECT_EQ(round_trip("{}"), "{}");
}

TEST(JsonToVariant, LargeListsAndObjectsUseTheirLargeForm) {
  std::string list = "[";
  std::string object = "{";
  for (int i = 0; i < 300; ++i) {
    list += (i ? "," : "") + std::to_string(i % 100);
    object += (i ? ",\"k" : "\"k") + std::to_string(1000 + i) + "\":\"" + std::string(250, 'v') + "\"";
  }
  list += "]";
  object += "}";
  const VariantBytes large_list = encoded(list);
  EXPECT_EQ(static_cast<unsigned char>(large_list.value[0]), ((0x04 | 1) << 2) | 3) << "large, 2-byte offsets";
  EXPECT_EQ(round_trip(list), json::compact_json_text(json::parse_json_text(list)));
  const VariantBytes large_object = encoded(object);
  EXPECT_EQ(static_cast<unsigned char>(large_object.value[0]), ((0x10 | (1 << 2) | 2) << 2) | 2)
      << "large, 2-byte field ids, 3-byte offsets";
  EXPECT_EQ(round_trip(object), json::compact_json_text(json::parse_json_text(object)));
}

TEST(JsonToVariant, ReportsTheIssueOfTheFirstKindInWalkOrder) {
  struct Case {
    std::string text;
    std::string issue;
  };
  std::string deep_ok;
  std::string too_deep;
  for (int i = 0; i < 64; ++i) deep_ok += "[";
  deep_ok += std::string(64, ']');
  for (int i = 0; i < 65; ++i) too_deep += "[";
  too_deep += std::string(65, ']');
  std::string pointer_64;
  for (int i = 0; i < 64; ++i) pointer_64 += "/0";

  const Case cases[] = {
      {"", R"(InvalidJson { path: "" })"},
      {"1 2", R"(InvalidJson { path: "" })"},
      {"[1, 2", R"(InvalidJson { path: "" })"},
      {"18446744073709551616", R"(NumericOutOfRange { path: "", numeric_kind: "integer" })"},
      {"-9223372036854775809", R"(NumericOutOfRange { path: "", numeric_kind: "integer" })"},
      {"1e400", R"(NumericOutOfRange { path: "", numeric_kind: "double" })"},
      {R"({"a/b~c": [0, {"x": 1e999}]})", R"(NumericOutOfRange { path: "/a~1b~0c/1/x", numeric_kind: "double" })"},
      {too_deep, R"(TooDeep { path: ")" + pointer_64 + R"(", depth: 65 })"},
      {R"({"s": "\ud800"})", R"(InvalidJson { path: "/s" })"},
      {R"({"a": {"\ud800": 1}})", R"(InvalidJson { path: "/a" })"},
      {R"({"a": 1e999, "b": "\udc00", "c": )" + too_deep + "}", R"(InvalidJson { path: "/b" })"},
      {R"({"a": 1e999, "c": )" + too_deep + "}", R"(NumericOutOfRange { path: "/a", numeric_kind: "double" })"},
      {"[" + too_deep + ", 1e999]", R"(NumericOutOfRange { path: "/1", numeric_kind: "double" })"},
  };
  for (const Case& c : cases) EXPECT_EQ(issue_of(c.text), c.issue) << c.text.substr(0, 80);

  EXPECT_EQ(issue_of(deep_ok), "encoded") << "64 levels encode";
}

TEST(JsonToVariant, ScansARefusedContainerForNumbersOutOfRange) {
  std::string open(64, '[');
  std::string close(64, ']');
  // Level 65 holds a number out of range: that is reported, not the depth.
  EXPECT_EQ(
      issue_of(open + "[1e999]" + close), R"(NumericOutOfRange { path: ")" + [] {
        std::string p;
        for (int i = 0; i < 65; ++i) p += "/0";
        return p;
      }() + R"(", numeric_kind: "double" })");
  // An undecodable string inside is not looked at: the depth is reported.
  std::string pointer;
  for (int i = 0; i < 64; ++i) pointer += "/0";
  EXPECT_EQ(issue_of(open + R"(["\ud800"])" + close), R"(TooDeep { path: ")" + pointer + R"(", depth: 65 })");
}

TEST(JsonToVariant, RefusesMoreThanItsByteCeiling) {
  // A string value: 1 header byte and 4 length bytes before its content;
  // metadata of an empty dictionary: 3 bytes.
  const std::size_t content = kMaxVariantBytes - 3 - 5;
  EXPECT_EQ(issue_of("\"" + std::string(content, 'x') + "\""), "encoded") << "exactly the ceiling";
  EXPECT_EQ(issue_of("\"" + std::string(content + 1, 'x') + "\""), "TooLarge { bytes: 8388609 }");
  EXPECT_EQ(issue_of("[\"" + std::string(content + 1, 'x') + "\", 1e999]"),
            "TooLarge { bytes: " + std::to_string(kMaxVariantBytes + 1 + 5 + 3) + " }")
      << "too large wins over every other issue";
}

// A value read from the lexer encodes as its text does, and one the JSON
// reader refuses is refused in the reader's words.
TEST(JsonToVariant, EncodesAValueReadFromTheLexerAsItsText) {
  const std::string too_deep = std::string(65, '[') + std::string(65, ']');
  std::string many = "{";
  for (int i = 0; i < 300; ++i)
    many += (i > 0 ? ", \"k" : "\"k") + std::to_string(299 - i) + "\": [" + std::to_string(i) + "]";
  many += "}";
  const std::string texts[] = {
      "42",
      " -7 ",
      "2.5e-3",
      "true",
      "null",
      R"("x\u00e9\n")",
      "[]",
      "{}",
      R"([1, "a", [null, {}], {"b": false}])",
      R"({"b": 1, "a": {"d": [2], "c": "x"}, "b": 3})",
      R"({"k\u0041": 1, "kA": 2})",
      many,
      too_deep,
      "18446744073709551616",
      R"({"a": [0, 1e999]})",
      R"({"s": "\ud800"})",
      R"({"a": 1,})",
      "[1 2]",
      "01",
      "tru",
      R"({"a": "\q"})",
      "[",
      "",
      std::string(130, '[') + std::string(130, ']'),
      // Encoded as read: names in order, no issue.
      std::string(64, '[') + std::string(64, ']'),
      R"({"a": {"b": 1, "c": [true, null]}, "b": {"a": -0, "b": -9223372036854775808}, "c": 18446744073709551615})",
      R"({"a\n": "x", "b\u00e9": 2.5, "c": "\u00e9"})",
      R"({"a": "123456789012345678901234567890123456789012345678901234567890123", "b": "1234567890123456789012345678901234567890123456789012345678901234"})",
      R"({"k00": 0, "k01": 1, "k02": 2, "k03": 3, "k04": 4, "k05": 5, "k06": 6, "k07": 7, "k08": 8, "k09": 9, "k10": 10, "k11": 11, "k12": 12, "k13": 13, "k14": 14, "k15": 15, "k16": 16, "k17": {"k03": 3, "k18": 18}})",
      // Out of order after members already encoded, and issues within an
      // object whose names are in order.
      R"({"a": [1, {"z": 1}], "b": {"y": 1, "x": 2}, "c": 3})",
      R"({"a": {"n": 1}, "b": {"n": 2, "n": 3}})",
      R"({"a": 1, "b": [18446744073709551616, )" + too_deep + "]}",
      R"({"a": [)" + std::string(64, '[') + std::string(64, ']') + "]}",
  };
  for (const std::string& text : texts) {
    std::optional<std::string> refusal;
    try {
      check_json_text(text);
    } catch (const ReadError& refused) {
      refusal = refused.what();
    }
    JsonVariantEncoder encoder;
    json::Lexer lexer(text);
    try {
      const std::optional<VariantIssue> issue = encoder.encode_read(lexer);
      ASSERT_FALSE(refusal) << text.substr(0, 80) << ": " << *refusal;
      lexer.end_document();
      const std::string read = issue ? variant_issue_text(*issue) : "encoded";
      EXPECT_EQ(read, issue_of(text)) << text.substr(0, 80);
      if (!issue) {
        const VariantBytes expected = encoded(text);
        EXPECT_EQ(std::string(encoder.metadata()), expected.metadata) << text.substr(0, 80);
        EXPECT_EQ(std::string(encoder.value()), expected.value) << text.substr(0, 80);
      }
    } catch (const ReadError& refused) {
      EXPECT_EQ(std::optional<std::string>(refused.what()), refusal) << text.substr(0, 80);
    }
  }
}

}  // namespace
}  // namespace velk::ingest
