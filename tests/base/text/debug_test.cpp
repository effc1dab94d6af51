#include "base/text/debug.hpp"

#include <gtest/gtest.h>

namespace velk::text {
namespace {

TEST(DebugQuoted, EscapesLikeTheSystemDebugForm) {
  struct Case {
    std::string text;
    std::string debug;
  };
  const Case cases[] = {
      {"abc", "\"abc\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"a\tb\rc\nd", "\"a\\tb\\rc\\nd\""},
      {std::string("nul\0end", 7), "\"nul\\0end\""},
      {"bell\x07", "\"bell\\u{7}\""},
      {"esc\x1b", "\"esc\\u{1b}\""},
      {"del\x7f", "\"del\\u{7f}\""},
      {"c1\xc2\x85", "\"c1\\u{85}\""},
      {"it's", "\"it's\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"bad\xff", "\"bad\xef\xbf\xbd\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debug);
    EXPECT_EQ(debug_quoted(c.text), c.debug);
  }
}

TEST(DebugChar, UsesSingleQuotes) {
  EXPECT_EQ(debug_char(U'g'), "'g'");
  EXPECT_EQ(debug_char(U'\''), "'\\''");
  EXPECT_EQ(debug_char(U'"'), "'\"'");
  EXPECT_EQ(debug_char(U'\n'), "'\\n'");
  EXPECT_EQ(debug_char(0xC3), "'\xc3\x83'");
  EXPECT_EQ(debug_char(0x01), "'\\u{1}'");
}

TEST(DebugComposites, CompactForms) {
  EXPECT_EQ(debug_optional(std::nullopt), "None");
  EXPECT_EQ(debug_optional(debug_quoted("txt")), "Some(\"txt\")");
  EXPECT_EQ(debug_tuple("CardName", {debug_quoted("abc")}), "CardName(\"abc\")");
  EXPECT_EQ(debug_tuple("Unit", {}), "Unit");
  EXPECT_EQ(debug_list({}), "[]");
  EXPECT_EQ(debug_list({debug_tuple("TaskId", {debug_quoted("a")}),
                        debug_tuple("TaskId", {debug_quoted("b")})}),
            "[TaskId(\"a\"), TaskId(\"b\")]");
  EXPECT_EQ(debug_record("CardRef", {{"kind", "Data"}, {"uid", "None"}}),
            "CardRef { kind: Data, uid: None }");
  EXPECT_EQ(debug_record("Empty", {}), "Empty");
}

TEST(DebugComposites, PrettyFormsIndentNestedParts) {
  const DebugStyle pretty = DebugStyle::kPretty;
  EXPECT_EQ(debug_tuple("CardName", {debug_quoted("abc")}, pretty), "CardName(\n    \"abc\",\n)");
  EXPECT_EQ(debug_list({"1", "2"}, pretty), "[\n    1,\n    2,\n]");
  EXPECT_EQ(debug_list({}, pretty), "[]");
  const std::string inner = debug_tuple("CardUid", {debug_quoted("u")}, pretty);
  EXPECT_EQ(debug_optional(inner, pretty), "Some(\n    CardUid(\n        \"u\",\n    ),\n)");
  EXPECT_EQ(debug_record("R", {{"a", "1"}, {"b", debug_list({"x"}, pretty)}}, pretty),
            "R {\n    a: 1,\n    b: [\n        x,\n    ],\n}");
}

}  // namespace
}  // namespace velk::text
