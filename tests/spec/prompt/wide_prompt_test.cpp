// Prompts with 100,000 of something: members in a native body, media
// placeholders in one message, text placeholders to bind. Each stays linear.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spec/prompt/parse_prompt_spec.hpp"
#include "spec/prompt/text_binding.hpp"
#include "spec/prompt/validate_prompt.hpp"
#include "support/time_bound.hpp"

namespace velk::spec {
namespace {

using velk::testing::kLinearBoundSeconds;
using velk::testing::seconds_taken;

constexpr int kCount = 100000;

Json native_body_of(const PromptSpec& prompt) {
  return drune::provider_request_to_json_value(prompt.request).at("body");
}

// A chat body with a `metadata` object of kCount members and as many members
// of its own that the request does not declare (kept as written).
TEST(WidePrompts, NativeBodyReadFromJsonAndYaml) {
  std::string extra;
  std::string metadata;
  std::string yaml_extra;
  std::string yaml_metadata;
  for (int i = 0; i < kCount; ++i) {
    const std::string n = std::to_string(i);
    extra += ",\"x" + n + "\":" + n;
    metadata += std::string(i > 0 ? "," : "") + "\"m" + n + "\":\"v\"";
    yaml_extra += "  x" + n + ": " + n + "\n";
    yaml_metadata += "    m" + n + ": v\n";
  }
  const std::string json_text =
      R"({"provider":"openai","model":"gpt-4o","format":"chat_completion","body":{"messages":[{"role":"user","content":"Hi"}],"metadata":{)" +
      metadata + "}" + extra + "}}";
  const std::string yaml_text =
      "provider: openai\nmodel: gpt-4o\nformat: chat_completion\nbody:\n"
      "  messages:\n    - role: user\n      content: Hi\n  metadata:\n" +
      yaml_metadata + yaml_extra;
  for (const auto& [format, text] :
       {std::pair{PromptFileFormat::Json, &json_text}, std::pair{PromptFileFormat::Yaml, &yaml_text}}) {
    SCOPED_TRACE(format == PromptFileFormat::Json ? "json" : "yaml");
    PromptSpec prompt;
    EXPECT_LT(seconds_taken([&, &format = format, &text = text] { prompt = parse_prompt_spec(format, *text); }),
              kLinearBoundSeconds);
    const Json body = native_body_of(prompt);
    EXPECT_EQ(body.size(), static_cast<std::size_t>(kCount) + 3);
    EXPECT_EQ(body.at("x99999"), 99999);
    ASSERT_EQ(body.at("metadata").size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(body.at("metadata").at("m4242"), "v");
  }
}

TEST(WidePrompts, ManyMediaPlaceholdersInOneMessage) {
  std::string text;
  for (int i = 0; i < kCount; ++i) text += "see ${media:m" + std::to_string(i % (kCount / 2)) + "} ";
  AuthoredPrompt authored;
  authored.provider = drune::parse_provider_name("openai");
  authored.model = "m";
  authored.format = PromptFormat::ChatCompletion;
  authored.body = Json{{"messages", Json::array({Json{{"role", "user"}, {"content", text}}})}};
  PromptSpec prompt;
  EXPECT_LT(seconds_taken([&] { prompt = validate_prompt(authored); }), kLinearBoundSeconds);
  ASSERT_EQ(prompt.media_variables.size(), static_cast<std::size_t>(kCount / 2));
  EXPECT_EQ(prompt.media_variables.front(), "m0");
  EXPECT_EQ(prompt.media_variables.back(), "m49999");
  const Json parts = native_body_of(prompt).at("messages").at(0).at("content");
  // "see ", the placeholder, " see ", ..., the last placeholder, " ".
  ASSERT_EQ(parts.size(), static_cast<std::size_t>(2 * kCount + 1));
  EXPECT_EQ(parts.at(1), Json::parse(R"({"type": "text", "text": "${media:m0}"})"));
  EXPECT_EQ(parts.at(2), Json::parse(R"({"type": "text", "text": " see "})"));
}

TEST(WidePrompts, ManyTextPlaceholdersBound) {
  std::string text;
  for (int i = 0; i < kCount; ++i) text += "${who}{{who}}";
  Json value = Json::array({text, Json{{"k", text}}});
  const std::vector<TextBinding> bindings{{"who", "Ada"}};
  EXPECT_LT(seconds_taken([&] { substitute_placeholders(value, bindings); }), kLinearBoundSeconds);
  std::string expected;
  for (int i = 0; i < 2 * kCount; ++i) expected += "Ada";
  EXPECT_EQ(value.at(0), expected);
  EXPECT_EQ(value.at(1).at("k"), expected);
}

}  // namespace
}  // namespace velk::spec
