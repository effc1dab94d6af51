// A row's object read into its members (name order, the last of a repeated
// name), and the check of a row's text, which refuses exactly what the JSON
// reader refuses, with its text.

#include "ingest/batch/row_members.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"

namespace velk::ingest::row_members_tests {
namespace {

// The reader's refusal of the text, or "ok".
template <class Read>
std::string refusal(Read read) {
  try {
    read();
  } catch (const ReadError& refused) {
    return refused.what();
  }
  return "ok";
}

TEST(RowMembers, CheckingARowRefusesWhatTheReaderRefuses) {
  const std::vector<std::string> texts = {
      R"({"a": 1})", "null",         " null ",
      "[1, 2.5e3]",  R"("\u00e9")",  "",
      "{",           R"({"a" 1})",   R"({"a": 1,})",
      "[1,]",        "01",           "1e999",
      "-",           "1.",           "tru",
      R"("\x")",     R"("\ud800x")", "[1] 2",
      "{} {}",       R"({1: 2})",    "[" + std::string(200, '[') + std::string(201, ']'),
      "\"a\nb\"",
  };
  for (const std::string& text : texts) {
    const std::string expected = refusal([&] { json::parse_json_text(text); });
    EXPECT_EQ(refusal([&] { check_json_text(text); }), expected) << text;
  }
  EXPECT_FALSE(check_json_text(" null "));
  EXPECT_TRUE(check_json_text("{}"));
  EXPECT_TRUE(check_json_text("0"));
}

TEST(RowMembers, MembersInNameOrderWithTheLastOfARepeatedName) {
  const auto members = read_row_members(R"({"b": 1, "a": [2], "b": "x", "c": null, "b": {}})");
  ASSERT_TRUE(members);
  std::vector<std::string> seen;
  for (const auto& [name, text] : *members) seen.push_back(name + "=" + std::string(text));
  EXPECT_EQ(seen, (std::vector<std::string>{"a=[2]", "b={}", "c=null"}));
  EXPECT_EQ(find_member(*members, "b"), std::optional<std::string_view>("{}"));
  EXPECT_EQ(find_member(*members, "d"), std::nullopt);
  EXPECT_FALSE(read_row_members("[1]"));
  EXPECT_FALSE(read_row_members(R"({"a": 1} x)"));
}

}  // namespace
}  // namespace velk::ingest::row_members_tests
