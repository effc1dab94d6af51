#include "base/json/json_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/json/value_depth.hpp"

namespace velk::json {
namespace {

Json sample() {
  Json value = Json::object();
  value["a"] = Json::array({1U, -2, 1.5, true, nullptr, "x"});
  value["b"] = Json::object();
  value["c"] = Json::array();
  value["d"] = Json::object({{"z", 1.0}, {"y", Json::array({Json::array()})}});
  return value;
}

TEST(JsonWriter, CompactLayout) {
  EXPECT_EQ(compact_json_text(sample()), R"({"a":[1,-2,1.5,true,null,"x"],"b":{},"c":[],"d":{"z":1.0,"y":[[]]}})");
}

TEST(JsonWriter, IndentedLayout) {
  EXPECT_EQ(indented_json_text(sample()),
            "{\n"
            "  \"a\": [\n"
            "    1,\n"
            "    -2,\n"
            "    1.5,\n"
            "    true,\n"
            "    null,\n"
            "    \"x\"\n"
            "  ],\n"
            "  \"b\": {},\n"
            "  \"c\": [],\n"
            "  \"d\": {\n"
            "    \"z\": 1.0,\n"
            "    \"y\": [\n"
            "      []\n"
            "    ]\n"
            "  }\n"
            "}");
  EXPECT_EQ(indented_json_text(Json(3U)), "3");
  EXPECT_EQ(indented_json_text(Json::array()), "[]");
}

TEST(JsonWriter, EscapesOnlyQuoteBackslashAndControlBytes) {
  const std::string text = std::string("\"\\\b\t\n\f\r\x01\x1f/\x7f\xC3\xA9 ") + std::string(1, '\0');
  EXPECT_EQ(compact_json_text(Json(text)), "\"\\\"\\\\\\b\\t\\n\\f\\r\\u0001\\u001f/\x7f\xC3\xA9 \\u0000\"");
  std::string out = "prefix:";
  append_json_string(out, "key\x0b");
  EXPECT_EQ(out, "prefix:\"key\\u000b\"");
}

// The escaped text one byte at a time, as the writer's contract states it.
std::string escaped_byte_by_byte(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

TEST(JsonWriter, EveryByteAtEveryPlaceOfShortAndLongTexts) {
  // Texts of 1 to 20 bytes cover whole runs of eight and every length of
  // the last few bytes; each byte value stands once at each place, among
  // bytes next to the escaped ones (space, '!', '#', '[', ']', 0x80, 0xff).
  const std::string fillers = " !#[]\x80\xff";
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text(length, fillers[(length + place) % fillers.size()]);
        text[place] = static_cast<char>(byte);
        std::string out = "x";
        append_json_string(out, text);
        ASSERT_EQ(out, "x" + escaped_byte_by_byte(text)) << length << " " << place << " " << byte;
      }
    }
  }
  std::string out;
  append_json_string(out, "");
  EXPECT_EQ(out, "\"\"");
}

TEST(JsonWriter, RunsBetweenSeveralEscapesOfOneText) {
  // Two escapes at every pair of places, among the bytes the eight-byte
  // test may mark after an escape ('#' after a quote, ']' after a
  // backslash, a space after a control byte), also side by side.
  const std::string escapes = std::string("\"\\\n") + '\x01';
  const std::string fillers = "# ]";
  for (std::size_t length = 2; length <= 20; ++length) {
    for (std::size_t first = 0; first < length; ++first) {
      for (std::size_t second = first + 1; second < length; ++second) {
        for (const char escape : escapes) {
          std::string text(length, fillers[(first + second) % fillers.size()]);
          text[first] = escape;
          text[second] = escapes[(second + static_cast<std::size_t>(escape)) % escapes.size()];
          std::string out;
          append_json_string(out, text);
          ASSERT_EQ(out, escaped_byte_by_byte(text)) << length << " " << first << " " << second;
        }
      }
    }
  }
  const std::string long_text = std::string(300, 'a') + '"' + std::string(300, 'b') + "\n" + std::string(9, 'c');
  std::string out;
  append_json_string(out, long_text);
  EXPECT_EQ(out, escaped_byte_by_byte(long_text));
}

TEST(JsonWriter, NumbersByKind) {
  const Json numbers =
      Json::array({std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::min(), std::int64_t{5},
                   0U, 1.0, -0.0, 1e16, 1e15, 1e-6, 0.00001, std::numeric_limits<double>::quiet_NaN(),
                   -std::numeric_limits<double>::infinity()});
  EXPECT_EQ(compact_json_text(numbers),
            "[18446744073709551615,-9223372036854775808,5,0,1.0,-0.0,1e+16,1000000000000000.0,1e-6,"
            "0.00001,null,null]");
}

TEST(JsonWriter, AppendsToWhatTheBufferHolds) {
  std::string out = "x=";
  append_compact_json(out, Json::object({{"k", "v"}}));
  EXPECT_EQ(out, R"(x={"k":"v"})");
}

Json nested_arrays(int depth) {
  Json value = Json::array();
  for (int i = 1; i < depth; ++i) value = Json::array({std::move(value)});
  return value;
}

TEST(JsonWriter, StopsAtTheDepthLimit) {
  EXPECT_EQ(compact_json_text(nested_arrays(kMaxValueDepth)).size(), 2 * static_cast<std::size_t>(kMaxValueDepth));
  EXPECT_THROW(compact_json_text(nested_arrays(kMaxValueDepth + 1)), ValueTooDeepError);
  EXPECT_THROW(indented_json_text(nested_arrays(100000)), ValueTooDeepError);
}

// A value written inside containers already open: they count toward the
// limit, and its indented lines continue at their level.
TEST(JsonWriter, ValueInsideOpenContainers) {
  for (const int open : {0, 1, 2, 127, 128}) {
    SCOPED_TRACE(open);
    const int room = kMaxValueDepth - open;
    std::string within;
    std::string past;
    {
      TextOutput out(within);
      if (room > 0) append_compact_json(out, nested_arrays(room), open);
      append_compact_json(out, Json(1U), open);
    }
    EXPECT_EQ(within, std::string(room, '[') + std::string(room, ']') + "1");
    TextOutput out(past);
    EXPECT_THROW(append_compact_json(out, nested_arrays(room + 1), open), ValueTooDeepError);
    EXPECT_THROW(append_indented_json(out, nested_arrays(room + 1), open), ValueTooDeepError);
  }
  std::string indented = "[";
  {
    TextOutput out(indented);
    append_indented_json(out, Json::parse(R"({"a":[1],"b":{}})"), 1);
  }
  EXPECT_EQ(indented, "[{\n    \"a\": [\n      1\n    ],\n    \"b\": {}\n  }");
}

}  // namespace
}  // namespace velk::json
