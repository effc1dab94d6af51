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

// Characters that are not printable, and those that extend the grapheme
// before them, are written as their code point; printable ones stand as
// they are, whatever their script.
TEST(DebugQuoted, WritesUnprintableAndGraphemeExtendingCharactersAsCodePoints) {
  struct Case {
    std::string text;
    std::string debug;
  };
  const Case cases[] = {
      {"nel\u0085", "\"nel\\u{85}\""},                               // C1 control NEXT LINE
      {"\u0080\u009f", "\"\\u{80}\\u{9f}\""},                        // first and last C1 controls
      {"zero\u200bwidth", "\"zero\\u{200b}width\""},                 // format character
      {"\ufeff", "\"\\u{feff}\""},                                   // byte order mark (format)
      {"a\u200db", "\"a\\u{200d}b\""},                               // zero-width joiner
      {"e\u0301", "\"e\\u{301}\""},                                  // combining acute accent
      {"\u20dd", "\"\\u{20dd}\""},                                   // enclosing circle (Me)
      {"\u09be", "\"\\u{9be}\""},                                    // spacing mark that extends a grapheme
      {"\uff9e", "\"\\u{ff9e}\""},                                   // modifier letter that extends a grapheme
      {"\u0903", "\"\u0903\""},                                      // spacing mark that does not
      {"\U000e0100", "\"\\u{e0100}\""},                              // variation selector
      {"\U000e0001", "\"\\u{e0001}\""},                              // language tag (format)
      {"\ue000", "\"\\u{e000}\""},                                   // private use
      {"\U000f0000\U0010fffd", "\"\\u{f0000}\\u{10fffd}\""},         // supplementary private use
      {"\u0378", "\"\\u{378}\""},                                    // unassigned
      {"\U0010ffff", "\"\\u{10ffff}\""},                             // noncharacter
      {"no\u00a0break", "\"no\\u{a0}break\""},                       // space separator other than U+0020
      {"\u3000", "\"\\u{3000}\""},                                   // ideographic space
      {"\u2028\u2029", "\"\\u{2028}\\u{2029}\""},                    // line and paragraph separators
      {"\u00ad", "\"\\u{ad}\""},                                     // soft hyphen (format)
      {"\U0001f3fb", "\"\U0001f3fb\""},                              // emoji modifier: printable
      {"\u00e9\u4e2d\u0416\u00a9", "\"\u00e9\u4e2d\u0416\u00a9\""},  // letters and symbols
      {"a b", "\"a b\""},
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
  EXPECT_EQ(debug_char(0x301), "'\\u{301}'");
  EXPECT_EQ(debug_char(0x85), "'\\u{85}'");
}

TEST(DebugComposites, CompactForms) {
  EXPECT_EQ(debug_optional(std::nullopt), "None");
  EXPECT_EQ(debug_optional(debug_quoted("txt")), "Some(\"txt\")");
  EXPECT_EQ(debug_tuple("CardName", {debug_quoted("abc")}), "CardName(\"abc\")");
  EXPECT_EQ(debug_tuple("Unit", {}), "Unit");
  EXPECT_EQ(debug_list({}), "[]");
  EXPECT_EQ(debug_list({debug_tuple("TaskId", {debug_quoted("a")}), debug_tuple("TaskId", {debug_quoted("b")})}),
            "[TaskId(\"a\"), TaskId(\"b\")]");
  EXPECT_EQ(debug_record("CardRef", {{"kind", "Data"}, {"uid", "None"}}), "CardRef { kind: Data, uid: None }");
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
