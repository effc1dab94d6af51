#include <gtest/gtest.h>

#include <string>

#include "drune/google/content.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::Input;
using velk::testing::kInputs;
using velk::testing::message_of;
using velk::testing::name_of;
using velk::testing::read_as;
using velk::testing::surplus;

constexpr std::size_t kNoMatch = 99;
const std::string kNoMatchMessage = "data did not match any variant of untagged enum GooglePart";

// Each part in JSON and the position of the kind it reads as.
TEST(GooglePartTest, FirstMatchingShapeWins) {
  struct Case {
    const char* json;
    std::size_t kind;
  };
  const Case cases[] = {
      {R"({"text":"a"})", 1},
      {R"({"text":"a","thought":true})", 0},
      {R"({"thought":false,"text":"a"})", 0},
      {R"({"text":"a","thought":"yes"})", 1},
      {R"({"thought":true})", kNoMatch},
      {R"({"text":"a","inline_data":{"mime_type":"m","data":"d"}})", 1},
      {R"({"inline_data":{"mime_type":"m","data":"d"}})", 2},
      {R"({"inlineData":{"mimeType":"m","data":"d"}})", 2},
      {R"({"inline_data":["m","d"]})", 2},
      {R"({"inline_data":["m"]})", kNoMatch},
      {R"({"inline_data":["m","d","x"]})", kNoMatch},
      {R"({"inline_data":{"mime_type":"m","data":"d","x":1}})", kNoMatch},
      {R"({"inline_data":{"mime_type":"m","data":"d"},"inlineData":{"mime_type":"m","data":"d"}})", kNoMatch},
      {R"({"inline_data":{"mime_type":"m","mimeType":"m","data":"d"}})", kNoMatch},
      {R"({"fileData":{"fileUri":"u"}})", kNoMatch},
      {R"({"fileData":{"mimeType":"m","fileUri":"u"}})", 3},
      {R"({"file_data":{"mime_type":"m","file_uri":"u"},"extra":[1]})", 3},
      {R"({"functionCall":{"name":"f","args":{"b":1,"a":2},"id":"c1"}})", 4},
      {R"({"function_call":{"name":"f","args":null}})", 4},
      {R"({"function_call":{"name":"f"}})", kNoMatch},
      {R"({"functionResponse":{"name":"f","response":[1]}})", 5},
      {R"({"functionResponse":{"name":"f","response":{},"id":"c1"}})", kNoMatch},
      {R"({"executableCode":{"language":"","code":"x"}})", 6},
      {R"({"codeExecutionResult":{"outcome":"o","output":""}})", 7},
      {R"({"code_execution_result":{"outcome":"o"}})", kNoMatch},
      {R"("text")", kNoMatch},
      {R"(1)", kNoMatch},
      {R"(true)", kNoMatch},
      {R"(null)", kNoMatch},
      {R"(["a"])", kNoMatch},
      {R"({})", kNoMatch},
  };
  for (const auto& c : cases) {
    for (const auto input : kInputs) {
      SCOPED_TRACE(std::string(c.json) + " from " + name_of(input));
      if (c.kind == kNoMatch) {
        EXPECT_EQ(message_of<GooglePart>(input, c.json), kNoMatchMessage);
      } else {
        EXPECT_EQ(read_as<GooglePart>(input, c.json).index(), c.kind);
      }
    }
  }
}

TEST(GooglePartTest, KeepsPayloadValuesAndBothSpellingsGiveOneRecord) {
  const auto camel = read_as<GooglePart>(Input::Parsed, R"({"inlineData":{"mimeType":"m","data":"d"}})");
  const auto snake = read_as<GooglePart>(Input::Parsed, R"({"inline_data":{"mime_type":"m","data":"d"}})");
  EXPECT_EQ(camel, snake);
  EXPECT_EQ(std::get<GoogleInlineDataPart>(camel).inline_data, (GoogleInlineData{"m", "d"}));

  const auto call = read_as<GooglePart>(Input::Text, R"({"functionCall":{"name":"f","args":{"b":1,"a":2}}})");
  EXPECT_EQ(std::get<GoogleFunctionCallPart>(call).function_call.args.dump(), R"({"b":1,"a":2})");
  const auto thought = read_as<GooglePart>(Input::Buffered, R"({"text":"t","thought":false})");
  EXPECT_EQ(std::get<GoogleThoughtPart>(thought), (GoogleThoughtPart{false, "t"}));
}

TEST(GooglePartTest, WritesEachKindInItsOwnSnakeCaseShape) {
  const std::pair<GooglePart, std::string> cases[] = {
      {GoogleThoughtPart{false, "t"}, R"({"thought":false,"text":"t"})"},
      {GoogleTextPart{"t"}, R"({"text":"t"})"},
      {GoogleInlineDataPart{{"m", "d"}}, R"({"inline_data":{"mime_type":"m","data":"d"}})"},
      {GoogleFileDataPart{{"m", "u"}}, R"({"file_data":{"mime_type":"m","file_uri":"u"}})"},
      {GoogleFunctionCallPart{{"f", Json()}}, R"({"function_call":{"name":"f","args":null}})"},
      {GoogleFunctionResponsePart{{"f", Json("s")}}, R"({"function_response":{"name":"f","response":"s"}})"},
      {GoogleExecutableCodePart{{"l", "c"}}, R"({"executable_code":{"language":"l","code":"c"}})"},
      {GoogleCodeExecutionResultPart{{"o", ""}}, R"({"code_execution_result":{"outcome":"o","output":""}})"},
  };
  for (const auto& [part, text] : cases) {
    EXPECT_EQ(record::write_text(part), text);
    EXPECT_EQ(record::write_value(part), Json::parse(text));
    EXPECT_EQ(read_as<GooglePart>(Input::Text, text), part);
  }
}

TEST(GoogleContentTest, RefusalsNameTheContentRecord) {
  struct Case {
    const char* json;
    std::string message;
  };
  const Case cases[] = {
      {R"({"role":"user","parts":[]})", "read"},
      {R"(["user",[{"text":"a"}]])", "read"},
      {R"({})", "missing field `role`"},
      {R"({"parts":[]})", "missing field `role`"},
      {R"({"role":"user"})", "missing field `parts`"},
      {R"({"role":"user","parts":[],"name":"x"})", "unknown field `name`, expected `role` or `parts`"},
      {R"({"role":1,"parts":[]})", "invalid type: integer `1`, expected a string"},
      {R"({"role":"u","parts":{}})", "invalid type: map, expected a sequence"},
      {R"({"role":"u","parts":[{"text":"a"},{"thought":true}]})", kNoMatchMessage},
      {R"("user")", "invalid type: string \"user\", expected struct GoogleContent"},
      {R"([])", "invalid length 0, expected struct GoogleContent with 2 elements"},
      {R"(["user"])", "invalid length 1, expected struct GoogleContent with 2 elements"},
  };
  for (const auto& c : cases) {
    for (const auto input : kInputs) {
      SCOPED_TRACE(std::string(c.json) + " from " + name_of(input));
      EXPECT_EQ(message_of<GoogleContent>(input, c.json), c.message);
    }
  }
  for (const auto input : kInputs) {
    EXPECT_EQ(message_of<GoogleContent>(input, R"(["user",[],3])"), surplus(input, 3, 2));
  }
}

TEST(GoogleContentTest, ReadsTwentyThousandPartsInOrder) {
  std::string text = R"({"role":"model","parts":[)";
  for (int i = 0; i < 20000; ++i) {
    if (i > 0) text += ',';
    text += i % 2 == 0 ? R"({"text":")" + std::to_string(i) + R"("})"
                       : R"({"functionCall":{"name":")" + std::to_string(i) + R"(","args":{}}})";
  }
  text += "]}";
  std::string snake_text = text;
  for (std::size_t at = 0; (at = snake_text.find("functionCall", at)) != std::string::npos;) {
    snake_text.replace(at, 12, "function_call");
  }
  for (const auto input : kInputs) {
    const auto content = read_as<GoogleContent>(input, text);
    ASSERT_EQ(content.parts.size(), 20000u);
    EXPECT_EQ(std::get<GoogleTextPart>(content.parts[0]).text, "0");
    EXPECT_EQ(std::get<GoogleFunctionCallPart>(content.parts[19999]).function_call.name, "19999");
    EXPECT_EQ(std::get<GoogleTextPart>(content.parts[12344]).text, "12344");
    // Written back with the snake-case key; compared whole, printed never.
    EXPECT_TRUE(record::write_text(content) == snake_text);
  }
}

}  // namespace
}  // namespace velk::drune
