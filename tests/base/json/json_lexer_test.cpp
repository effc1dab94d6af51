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

// Strings are read eight bytes at a time, both before their first escape
// and while their content is decoded after it: a quote, an escape, a byte
// beyond ASCII or a fault at each place of a chunk, and every length of
// content after an escape, read as they do byte by byte.
TEST(JsonLexer, StringsReadAlikeWhereverTheirSpecialBytesFall) {
  struct Case {
    std::string body;     // after the opening quote
    std::string decoded;  // or the message of the failure
    std::size_t column;   // of the failure, when it fails
  };
  const std::string tail(9, 'z');
  for (const auto& [lead, lead_decoded] : {std::pair<std::string, std::string>{"", ""}, {"\\t", "\t"}}) {
    for (std::size_t at = 0; at <= 17; ++at) {
      const std::string run = lead + std::string(at, 'a');
      const std::string decoded_run = lead_decoded + std::string(at, 'a');
      const std::size_t special = 1 + run.size();  // column of the byte after the run
      const auto invalid = [&](const std::string& body) {
        return Case{body, "invalid unicode code point", 1 + body.size()};
      };
      const std::vector<Case> cases = {
          {run + "\"", decoded_run, 0},
          {run + "\\\"" + tail + "\"", decoded_run + "\"" + tail, 0},
          {run + "\\u00e9" + tail + "\"", decoded_run + "\xC3\xA9" + tail, 0},
          {run + "\\ud83d\\ude00" + tail + "\"", decoded_run + "\xF0\x9F\x98\x80" + tail, 0},
          {run + "\xC3\xA9" + tail + "\"", decoded_run + "\xC3\xA9" + tail, 0},
          {run + "\xE2\x82\xAC" + tail + "\"", decoded_run + "\xE2\x82\xAC" + tail, 0},
          {run + "\xF0\x9F\x98\x80" + tail + "\"", decoded_run + "\xF0\x9F\x98\x80" + tail, 0},
          {run + "\x1F" + tail + "\"", "control character (\\u0000-\\u001F) found while parsing a string", special + 1},
          {run + "\\q" + tail + "\"", "invalid escape", special + 2},
          invalid(run + "\xFF" + tail + "\""),
          invalid(run + "\x80" + tail + "\""),
          invalid(run + "\xE2\x82" + tail + "\""),
          invalid(run + "\xED\xA0\x80" + tail + "\""),
          invalid(run + "\xF4\x90\x80\x80" + tail + "\""),
          invalid(run + "\xC0\xAF" + tail + "\""),
          invalid(run + "\xC3\""),
          {run + "\xF0\x9F\x98", "EOF while parsing a string", special + 3},
          {run, "EOF while parsing a string", special},
      };
      for (const Case& c : cases) {
        const std::string text = "\"" + c.body;
        SCOPED_TRACE(::testing::Message() << "text " << ::testing::PrintToString(text));
        std::string into = "left over from before";
        const std::string read = velk::testing::outcome_of([&] {
          Lexer lexer(text);
          lexer.consume();
          const std::string decoded(lexer.parse_string());
          EXPECT_EQ(lexer.offset(), text.size());
          Lexer lexer_into(text);
          lexer_into.consume();
          lexer_into.parse_string_into(into);
          EXPECT_EQ(into, decoded);
          EXPECT_EQ(decoded, c.decoded);
        });
        if (c.column == 0) {
          EXPECT_EQ(read, "read");
          EXPECT_EQ(parse_json_text(text).get<std::string>(), c.decoded);
        } else {
          EXPECT_EQ(read, c.decoded + " at line 1 column " + std::to_string(c.column));
        }
      }
    }
  }
}

// A fault of UTF-8 is reported at the end of its string, so any other
// fault of that string, before or after it, is reported instead.
TEST(JsonLexer, BadUtf8GivesWayToTheStringsOtherFaults) {
  struct Case {
    std::string text;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {"\"\xFF"
       "abcdefghij\x01\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 13"},
      {"\"\xFF"
       "abcdefghij\\x\"",
       "invalid escape at line 1 column 14"},
      {"\"\\n\xFF"
       "abcdefghij\\x\"",
       "invalid escape at line 1 column 16"},
      {"\"\\n\xFF"
       "abcdefghij\\udc00\"",
       "lone leading surrogate in hex escape at line 1 column 20"},
      {"\"\xFF"
       "abcdefghij",
       "EOF while parsing a string at line 1 column 12"},
      {"\"\xFF"
       "abcdefghij\\n\"",
       "invalid unicode code point at line 1 column 15"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velk::testing::outcome_of([&] { parse_json_text(c.text); }), c.outcome)
        << ::testing::PrintToString(c.text);
  }
}

// Content with escapes is decoded into the string that receives it, which
// grows as it fills: a long text comes out whole, and a scratch string
// that held a longer text before holds the new one alone.
TEST(JsonLexer, LongContentWithEscapesIsDecodedWhole) {
  std::string body;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string words = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 23), 'w');
    body += words +
            "\\n\\\"caf\\u00e9\\\" gr\xC3\xB6\xC3\x9F"
            "er \\ud83d\\ude00 ";
    expected += words +
                "\n\"caf\xC3\xA9\" gr\xC3\xB6\xC3\x9F"
                "er \xF0\x9F\x98\x80 ";
  }
  const std::string long_text = "[\"" + body + "\",\"a\\tb\"]";
  Lexer lexer(long_text);
  lexer.consume();
  ASSERT_TRUE(lexer.next_element(true));
  lexer.consume();
  EXPECT_EQ(lexer.parse_string(), expected);
  ASSERT_TRUE(lexer.next_element(false));
  lexer.consume();
  EXPECT_EQ(lexer.parse_string(), "a\tb");
  const Json read = parse_json_text(long_text);
  EXPECT_EQ(read.at(0).get<std::string>(), expected);
  EXPECT_EQ(read.at(1).get<std::string>(), "a\tb");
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
