#include <gtest/gtest.h>

#include <string>

#include "spec/prompt/media_placeholders.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {
namespace {

AuthoredPrompt native_prompt(const char* provider, PromptFormat format, const char* body) {
  AuthoredPrompt prompt;
  prompt.provider = drune::parse_provider_name(provider);
  prompt.model = "m";
  prompt.format = format;
  prompt.body = Json::parse(body);
  return prompt;
}

Json body_of(const PromptSpec& prompt) { return drune::provider_request_to_json_value(prompt.request).at("body"); }

TEST(MediaPlaceholders, SplitsTexts) {
  using Kind = PlaceholderSegment::Kind;
  EXPECT_EQ(split_media_segments("Look: ${media:a}${media:b} now"),
            (std::vector<PlaceholderSegment>{
                {Kind::Text, "Look: "}, {Kind::Media, "a"}, {Kind::Media, "b"}, {Kind::Text, " now"}}));
  EXPECT_EQ(split_media_segments("${media:photo}"), (std::vector<PlaceholderSegment>{{Kind::Media, "photo"}}));
  EXPECT_TRUE(split_media_segments("").empty());
  EXPECT_EQ(split_media_segments("${media:1x} ${media: a}"),
            (std::vector<PlaceholderSegment>{{Kind::Text, "${media:1x} ${media: a}"}}));
}

TEST(MediaIsolation, SystemContentRefusedOtherRolesIsolated) {
  const char* system = R"({"messages": [{"role": "system", "content": "${media:logo}"}]})";
  try {
    validate_prompt(native_prompt("openai", PromptFormat::ChatCompletion, system));
    ADD_FAILURE();
  } catch (const PromptSpecError& error) {
    EXPECT_STREQ(error.what(),
                 "media placeholder 'logo' found in a system message; media is not allowed in system content");
  }
  const PromptSpec developer =
      validate_prompt(native_prompt("openai", PromptFormat::ChatCompletion,
                                    R"({"messages": [{"role": "developer", "content": "see ${media:logo}"}]})"));
  EXPECT_EQ(developer.media_variables, (std::vector<std::string>{"logo"}));
  EXPECT_EQ(body_of(developer).at("messages").at(0).at("content"),
            Json::parse(R"([{"type": "text", "text": "see "}, {"type": "text", "text": "${media:logo}"}])"));
}

TEST(MediaIsolation, NativeBodiesOfEachKind) {
  const PromptSpec responses =
      validate_prompt(native_prompt("openai", PromptFormat::Responses, R"({"input": "${media:scan}"})"));
  EXPECT_EQ(responses.media_variables, (std::vector<std::string>{"scan"}));
  const Json input = body_of(responses).at("input");
  ASSERT_TRUE(input.is_array());
  EXPECT_EQ(input.at(0).at("role"), "user");
  EXPECT_EQ(input.at(0).at("content").at(0).at("text"), "${media:scan}");
  EXPECT_TRUE(body_of(validate_prompt(native_prompt("openai", PromptFormat::Responses, R"({"input": "plain"})")))
                  .at("input")
                  .is_string());

  const PromptSpec anthropic =
      validate_prompt(native_prompt("anthropic", PromptFormat::Messages,
                                    R"({"max_tokens": 5, "messages": [{"role": "user", "content": [
          {"type": "text", "text": "a ${media:img} b", "cache_control": {"type": "ephemeral"}}]}]})"));
  const Json blocks = body_of(anthropic).at("messages").at(0).at("content");
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_TRUE(blocks.at(0).contains("cache_control"));
  EXPECT_FALSE(blocks.at(1).contains("cache_control"));
  EXPECT_TRUE(blocks.at(2).contains("cache_control"));

  const PromptSpec gemini = validate_prompt(
      native_prompt("google", PromptFormat::GenerateContent,
                    R"({"contents": [{"role": "user", "parts": [{"text": "${media:x} and ${media:y}"}]}]})"));
  EXPECT_EQ(gemini.media_variables, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(body_of(gemini).at("contents").at(0).at("parts").size(), 3u);

  // Kinds without media are left alone.
  const PromptSpec kuv =
      validate_prompt(native_prompt("kuv", PromptFormat::SystemOne, R"({"state": "${media:s}", "questions": {}})"));
  EXPECT_TRUE(kuv.media_variables.empty());
}

}  // namespace
}  // namespace velk::spec
