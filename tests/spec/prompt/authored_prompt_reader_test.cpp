// The authored prompt read from parsed JSON as the card holders read it:
// which members are required, refused or ignored, the array forms, the
// number kinds and the exact refusal texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::kRead;
using velk::testing::outcome_of;
using velk::testing::Place;

// Read from the text, so that a member written twice reaches the reader.
std::string authored_outcome(const std::string& text) {
  return outcome_of([&] { record::read_from_text<AuthoredPrompt>(text); }, Place::Dropped);
}

// A prompt with one more member (or the members given) after provider and model.
std::string with(const std::string& members) { return R"({"provider":"openai","model":"m",)" + members + "}"; }

TEST(AuthoredPromptReader, RequiredRefusedAndAbsentMembers) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"provider":"openai","model":""})", kRead},
      {"{}", "missing field `provider`"},
      {R"({"provider":"openai"})", "missing field `model`"},
      {with(R"("temperature":1)"),
       "unknown field `temperature`, expected one of `provider`, `model`, `format`, `body`, `system`, `messages`, "
       "`settings`, `response_format`"},
      {with(R"("settings":{"temperature":1})"), kRead},
      {with(R"("format":null,"system":null,"settings":null,"messages":null)"), kRead},
      {with(R"("format":"Chat_Completion")"),
       "unknown variant `Chat_Completion`, expected one of `chat_completion`, `responses`, `messages`, "
       "`generate_content`, `system_one`"},
      {with(R"("format":"messages")"), kRead},
      {with(R"("model":"n")"), "duplicate field `model`"},
      {R"({"provider":"gemini","model":"m"})",
       "provider `gemini` is the gateway's built-in id; a Gemini Prompt names provider `google`"},
      {R"({"provider":"Acme","model":"m"})", "provider `Acme` must be a built-in or a lowercase registered name"},
      {with(R"("body":[1])"), "invalid type: sequence, expected a map"},
      {R"(["openai","m"])", kRead},
      {"true", "invalid type: boolean `true`, expected struct AuthoredPrompt"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(authored_outcome(text), expected) << text;
}

TEST(AuthoredPromptReader, MessagesAndTheirContent) {
  constexpr char kNoContent[] = "data did not match any variant of untagged enum PortableContent";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {with(R"("messages":[{"role":"system","content":"x"}])"),
       "unknown variant `system`, expected `user` or `assistant`"},
      {with(R"("messages":[["user","hi"]])"), kRead},
      {with(R"("messages":[["user"]])"), "invalid length 1, expected struct PortableMessage with 2 elements"},
      {with(R"("messages":[["user","hi","more"]])"), "trailing characters"},
      {with(R"("messages":[{"role":"user","content":5}])"), kNoContent},
      {with(R"("messages":[{"role":"user","content":[]}])"), kRead},
      {with(R"("messages":[{"role":"user","content":[{"type":"text","text":"a","extra":1}]}])"), kNoContent},
      {with(R"("messages":[{"role":"user","content":[{"type":"image","source":)"
            R"({"type":"url","url":"https://x/a.png","detail":"high"}}]}])"),
       kRead},
      {with(R"("messages":[{"role":"user","content":[{"type":"image","source":{"type":"base64","data":"AA"}}]}])"),
       kNoContent},
      {with(R"("messages":[{"role":"user","content":[{"type":"image","source":"${media:photo}"}]}])"), kRead},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(authored_outcome(text), expected) << text;
  const AuthoredPrompt read = record::read_from_value<AuthoredPrompt>(
      Json::parse(with(R"("messages":[{"role":"user","content":[{"type":"image","source":"${media:photo}"}]}])")));
  const auto& blocks = std::get<std::vector<ContentBlock>>(read.messages->at(0).content);
  EXPECT_EQ(std::get<ImageBlock>(blocks.at(0)).source, BlockSource(std::string("${media:photo}")));
}

TEST(AuthoredPromptReader, SettingsNumbers) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {with(R"("settings":{"top_k":40})"), kRead},
      {with(R"("settings":{"top_k":40.5})"), "invalid type: floating point `40.5`, expected u32"},
      {with(R"("settings":{"top_k":-1})"), "invalid value: integer `-1`, expected u32"},
      {with(R"("settings":{"seed":-3})"), kRead},
      {with(R"("settings":{"seed":9223372036854775808})"),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {with(R"("settings":{"seed":1.5})"), "invalid type: floating point `1.5`, expected i64"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(authored_outcome(text), expected) << text;
  const AuthoredPrompt read =
      record::read_from_value<AuthoredPrompt>(Json::parse(with(R"("settings":{"temperature":1,"seed":-3})")));
  EXPECT_EQ(read.settings->temperature, 1.0);
  EXPECT_EQ(read.settings->seed, std::int64_t{-3});
}

TEST(AuthoredPromptReader, BodyKeepsTheLastValueOfARepeatedName) {
  const AuthoredPrompt read =
      record::read_from_text<AuthoredPrompt>(with(R"("format":"chat_completion","body":{"a":1,"b":2,"a":3})"));
  EXPECT_EQ(read.body->dump(), R"({"a":3,"b":2})");
}

}  // namespace
}  // namespace velk::spec
