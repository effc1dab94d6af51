#include "base/json/json_lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json_reader.hpp"
#include "support/read_outcome.hpp"

namespace velk::json {
namespace {

std::string skip_error(const std::string& text) {
  return velk::testing::outcome_of([&] {
    Lexer lexer(text);
    lexer.skip_value();
    lexer.end_document();
  });
}

TEST(JsonLexer, SkipsValuesWithItsOwnSyntaxChecks) {
  struct Case {
    std::string text;
    std::string result;
  };
  const std::vector<Case> cases = {
      {R"( {"a":[1,-2.5e3,{"b":null}],"c":"\u0041\"","d":{}} )", "read"},
      {"[[],[[]],{}]", "read"},
      // Checked for syntax only: no range, no surrogate pairing.
      {"1e400", "read"},
      {R"("\udc00")", "read"},
      {"[1,]", "expected value at line 1 column 4"},
      {R"({"a":1,})", "key must be a string at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {R"({"a")", "EOF while parsing an object at line 1 column 4"},
      {R"({"a":1,)", "EOF while parsing a value at line 1 column 7"},
      {"[}", "expected value at line 1 column 2"},
      {"{]", "key must be a string at line 1 column 2"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"x", "expected value at line 1 column 1"},
      // A control byte fails before it is consumed.
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
      {R"("\q")", "invalid escape at line 1 column 3"},
      {R"("\u00g0")", "invalid escape at line 1 column 7"},
      {R"("ab)", "EOF while parsing a string at line 1 column 3"},
      // A missing digit is an invalid number, also at the end of the text.
      {"-", "invalid number at line 1 column 1"},
      {"1.", "invalid number at line 1 column 2"},
      {"1e", "invalid number at line 1 column 2"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"01", "invalid number at line 1 column 2"},
      {"[1] 2", "trailing characters at line 1 column 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(skip_error(c.text), c.result);
  }
}

std::string nested_arrays_text(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(JsonLexer, SkippedContainersCountTowardTheNestingLimit) {
  // The limit and the place of the failure are those of reading the value.
  for (const int levels : {127, 128, 100000}) {
    SCOPED_TRACE(levels);
    const std::string text = nested_arrays_text(levels);
    EXPECT_EQ(skip_error(text), velk::testing::outcome_of([&] { parse_json_text(text); }));
  }
  EXPECT_EQ(skip_error(nested_arrays_text(127)), "read");
  EXPECT_EQ(skip_error(nested_arrays_text(100000)), "recursion limit exceeded at line 1 column 128");
  EXPECT_EQ(skip_error(R"({"a":[{"b":)" + nested_arrays_text(200) + "}]}"),
            "recursion limit exceeded at line 1 column 136");
}

TEST(JsonLexer, ASkippedValueCountsFromTheDepthWhereItStands) {
  for (const auto& [levels, outcome] : std::vector<std::pair<int, std::string>>{
           {126, "read"}, {127, "recursion limit exceeded at line 1 column 128"}}) {
    SCOPED_TRACE(levels);
    const std::string text = "[" + nested_arrays_text(levels) + "]";
    EXPECT_EQ(velk::testing::outcome_of([&] {
                Lexer lexer(text);
                lexer.enter_container();
                lexer.consume();
                ASSERT_TRUE(lexer.next_element(true));
                lexer.skip_value();
                // The levels the skip opened are closed again.
                for (int more = 0; more < 126; ++more) lexer.enter_container();
                lexer.leave_container();
              }),
              outcome);
  }
}

TEST(JsonLexer, SkipStopsRightAfterTheValue) {
  Lexer lexer(R"([{"x":[1,2]} ,"y"])");
  lexer.consume();
  ASSERT_TRUE(lexer.next_element(true));
  lexer.skip_value();
  EXPECT_EQ(lexer.offset(), 12U);
  ASSERT_TRUE(lexer.next_element(false));
  ASSERT_EQ(lexer.peek(), '"');
  lexer.consume();
  EXPECT_EQ(lexer.parse_string(), "y");
  EXPECT_FALSE(lexer.next_element(false));
  lexer.end_array();
  lexer.end_document();
}

// A string's content is taken eight bytes at a time: its end, an escape,
// a control byte or a byte beyond ASCII is found wherever it falls in a
// chunk, and bytes after the closing quote are not the string's.
TEST(JsonLexer, StringsEndWhereverTheirLastChunkStops) {
  struct Case {
    std::string body;     // after the opening quote
    std::string decoded;  // or the message of the failure
    std::size_t after;    // where the lexer stands once it is read
  };
  for (std::size_t plain = 0; plain <= 17; ++plain) {
    const std::string run(plain, 'a');
    const std::vector<Case> cases = {
        {run + "\"x", run, plain + 1},
        {run + "\"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", run, plain + 1},
        {run + "\\n" + run + "\"", run + "\n" + run, 2 * plain + 3},
        {run + "\xC3\xA9\"", run + "\xC3\xA9", plain + 3},
        {run + "\xFF\"", "invalid unicode code point", 0},
        {run + "\x01\"", "control character (\\u0000-\\u001F) found while parsing a string", 0},
        {run, "EOF while parsing a string", 0},
    };
    for (const Case& c : cases) {
      const std::string text = "\"" + c.body;
      SCOPED_TRACE(::testing::Message() << "text " << ::testing::PrintToString(text));
      const std::string read = velk::testing::outcome_of(
          [&] {
            Lexer lexer(text);
            lexer.consume();
            const std::string decoded(lexer.parse_string());
            EXPECT_EQ(decoded, c.decoded);
            EXPECT_EQ(lexer.offset(), c.after + 1);
          },
          velk::testing::Place::Dropped);
      if (c.after == 0) {
        EXPECT_EQ(read, c.decoded);
        continue;
      }
      EXPECT_EQ(read, "read");
      Lexer skipping(text);
      skipping.skip_value();
      EXPECT_EQ(skipping.offset(), c.after + 1);
    }
  }
}

// Walks an object the way a record reader does, member by member.
TEST(JsonLexer, WalksAnObjectMemberByMember) {
  Lexer lexer("{ \"n\" : -3 , \"s\" : \"t\\u00e9\" , \"f\" : 2.5 }");
  ASSERT_EQ(lexer.skip_whitespace(), '{');
  lexer.enter_container();
  lexer.consume();
  std::vector<std::string> keys;
  for (bool first = true; lexer.next_key(first); first = false) {
    keys.emplace_back(lexer.parse_string());
    lexer.parse_colon();
    const int c = lexer.skip_whitespace();
    if (c == '-') {
      lexer.consume();
      const Number number = lexer.parse_number(true);
      EXPECT_EQ(number.kind, NumberKind::kSigned);
      EXPECT_EQ(number.signed_value, -3);
    } else if (c == '"') {
      lexer.consume();
      EXPECT_EQ(lexer.parse_string(), "t\xC3\xA9");
    } else {
      const Number number = lexer.parse_number(false);
      EXPECT_EQ(number.kind, NumberKind::kFloat);
      EXPECT_EQ(number.float_value, 2.5);
    }
  }
  lexer.leave_container();
  lexer.end_object();
  lexer.end_document();
  EXPECT_EQ(keys, (std::vector<std::string>{"n", "s", "f"}));
}

// A record of fixed length read from an array stops before the rest.
TEST(JsonLexer, EndArrayReportsLeftOverElements) {
  struct Case {
    std::string text;
    std::string error;
  };
  for (const Case& c :
       {Case{"[1,2]", "trailing characters at line 1 column 4"}, Case{"[1, ]", "trailing comma at line 1 column 5"},
        Case{"[1 2]", "trailing characters at line 1 column 4"},
        Case{"[1", "EOF while parsing a list at line 1 column 2"}}) {
    SCOPED_TRACE(c.text);
    Lexer lexer(c.text);
    lexer.consume();
    ASSERT_TRUE(lexer.next_element(true));
    lexer.parse_number(false);
    try {
      lexer.end_array();
      ADD_FAILURE() << "no error";
    } catch (const ReadError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

TEST(JsonLexer, EndObjectReportsWhatFollowsTheLastMember) {
  for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
           {"{\"a\":1,", "trailing comma at line 1 column 7"},
           {"{\"a\":1 x", "trailing characters at line 1 column 8"},
           {"{\"a\":1", "EOF while parsing an object at line 1 column 6"}}) {
    SCOPED_TRACE(text);
    Lexer lexer(text);
    lexer.consume();
    ASSERT_TRUE(lexer.next_key(true));
    lexer.parse_string();
    lexer.parse_colon();
    lexer.parse_number(false);
    try {
      lexer.end_object();
      ADD_FAILURE() << "no error";
    } catch (const ReadError& e) {
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
}

TEST(JsonLexer, PositionsCountBytesOnTheLine) {
  Lexer lexer("ab\ncd\n");
  EXPECT_EQ(lexer.position(), (TextPosition{1, 0}));
  EXPECT_EQ(lexer.peek_position(), (TextPosition{1, 1}));
  for (int i = 0; i < 3; ++i) lexer.consume();
  // Just past the line feed: the next line, column 0.
  EXPECT_EQ(lexer.position(), (TextPosition{2, 0}));
  EXPECT_EQ(lexer.peek_position(), (TextPosition{2, 1}));
  for (int i = 0; i < 3; ++i) lexer.consume();
  EXPECT_EQ(lexer.position(), (TextPosition{3, 0}));
  EXPECT_EQ(lexer.peek_position(), (TextPosition{3, 0}));
}

}  // namespace
}  // namespace velk::json
