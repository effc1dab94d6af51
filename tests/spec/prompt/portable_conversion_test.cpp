#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/record/record.hpp"
#include "spec/prompt/portable_settings.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {
namespace {

AuthoredPrompt portable(std::string provider, const char* messages, PortableSettings settings = {}) {
  AuthoredPrompt prompt;
  if (!provider.empty()) prompt.provider = drune::parse_provider_name(provider);
  prompt.model = "m";
  prompt.messages = record::read_from_value<std::vector<PortableMessage>>(Json::parse(messages));
  prompt.settings = settings;
  return prompt;
}

std::string conversion_failure(const AuthoredPrompt& prompt) {
  try {
    validate_prompt(prompt);
  } catch (const PromptSpecError& error) {
    return error.what();
  }
  return "valid";
}

constexpr const char* kHello = R"([{"role": "user", "content": "Hello"}])";

PortableSettings settings(const char* text) {
  return *record::read_from_value<std::optional<PortableSettings>>(Json::parse(text));
}

PortableSettings with(void (*set)(PortableSettings&)) {
  PortableSettings settings;
  set(settings);
  return settings;
}

TEST(PortableConversion, SettingsRulesPerFormat) {
  const struct {
    AuthoredPrompt prompt;
    std::string outcome;
  } cases[] = {
      {portable("", kHello, with([](PortableSettings& s) { s.top_k = 40; })),
       "invalid prompt field settings.top_k: chat_completion does not support top_k"},
      {portable("openai", kHello, settings(R"({"stop_sequences": ["x", "x", "x", "x", "x"]})")),
       "invalid prompt field settings.stop_sequences: chat_completion accepts 1 to 4 nonempty stop sequences"},
      {portable("google", kHello, settings(R"({"stop_sequences": ["x", "x", "x", "x", "x"]})")), "valid"},
      {portable("google", kHello, settings(R"({"stop_sequences": ["x", "x", "x", "x", "x", "x"]})")),
       "invalid prompt field settings.stop_sequences: generate_content accepts 1 to 5 nonempty stop sequences"},
      {portable("anthropic", kHello, settings(R"({"max_output_tokens": 5, "stop_sequences": []})")),
       "invalid prompt field settings.stop_sequences: messages accepts 1 to 18446744073709551615 nonempty stop "
       "sequences"},
      {portable("anthropic", kHello),
       "invalid prompt field settings.max_output_tokens: anthropic requires an explicit max_output_tokens"},
      {portable("anthropic", kHello, settings(R"({"max_output_tokens": 0})")),
       "invalid prompt field settings.max_output_tokens: messages requires a positive max_output_tokens"},
      {portable("anthropic", kHello, settings(R"({"seed": 7})")),
       "invalid prompt field settings.seed: messages does not support seed"},
      {portable("anthropic", kHello, settings(R"({"temperature": 1.5, "max_output_tokens": 5})")),
       "invalid prompt field settings.temperature: messages accepts temperature in [0, 1]"},
      {portable("openai", kHello, settings(R"({"temperature": 2})")), "valid"},
      {portable("openai", kHello,
                with([](PortableSettings& s) { s.temperature = std::numeric_limits<double>::quiet_NaN(); })),
       "invalid prompt field settings.temperature: chat_completion accepts temperature in [0, 2]"},
      {portable("openai", kHello, settings(R"({"presence_penalty": -2.5})")),
       "invalid prompt field settings.presence_penalty: chat_completion accepts presence_penalty in [-2, 2]"},
      {portable("google", kHello, settings(R"({"seed": 2147483647})")), "valid"},
      {portable("vertex", kHello, settings(R"({"seed": 2147483648})")),
       "invalid prompt field settings.seed: generate_content seeds are 32-bit integers"},
      {portable("openai", kHello, settings(R"({"seed": 2147483648})")), "valid"},
      {portable("kuv", kHello),
       "invalid prompt field format: kuv Prompts are native only; declare `format: system_one` and a `body`"},
  };
  for (const auto& c : cases) EXPECT_EQ(conversion_failure(c.prompt), c.outcome);
}

TEST(PortableConversion, ContentAndMediaRules) {
  AuthoredPrompt system_media = portable("openai", kHello);
  system_media.system = "logo ${media:logo}";
  const struct {
    AuthoredPrompt prompt;
    std::string outcome;
  } cases[] = {
      {portable("openai", R"([{"role": "user", "content": ""}])"),
       "invalid prompt field messages: a portable Prompt needs nonempty system or message content"},
      {portable("openai", R"([{"role": "user", "content": " "}])"), "valid"},
      {portable("openai", R"([{"role": "assistant", "content": [{"type": "document", "source": "${media:d}"}]}])"),
       "invalid prompt field messages.content: image and document blocks belong in user turns"},
      {portable("openai", R"([{"role": "user", "content": [{"type": "image", "source": "see ${media:logo}"}]}])"),
       "invalid prompt field messages.content.source: a media binding is exactly one `${media:name}` placeholder"},
      {portable("openai", R"([{"role": "user", "content": [{"type": "image", "source": "${media:logo}"},
                                                            {"type": "document", "source": "${media:logo}"}]}])"),
       "invalid prompt field messages.content.source: media binding `logo` is declared as both image and document"},
      {system_media, "media placeholder 'logo' found in a system message; media is not allowed in system content"},
  };
  for (const auto& c : cases) EXPECT_EQ(conversion_failure(c.prompt), c.outcome);
}

TEST(PortableConversion, BuildsChatAnthropicAndGeminiRequests) {
  AuthoredPrompt chat = portable("openai", R"([{"role": "user", "content": "Look: ${media:a}${media:b} now, {{who}}"},
                    {"role": "user", "content": [{"type": "image", "source": "${media:c}"}]}])");
  chat.system = "be brief";
  chat.response_format = Json::parse(R"({"type": "object"})");
  const PromptSpec chat_spec = validate_prompt(chat);
  EXPECT_EQ(chat_spec.media_variables, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(chat_spec.variables, (std::vector<std::string>{"who"}));
  EXPECT_EQ(chat_spec.media_kinds, (std::vector<std::pair<std::string, MediaKind>>{{"c", MediaKind::Image}}));
  ASSERT_TRUE(chat_spec.response_type.has_value());
  EXPECT_EQ(chat_spec.response_type->name, "response");
  const Json chat_body = drune::write_openai_chat_request_value(std::get<drune::OpenAiChatRequest>(chat_spec.request));
  EXPECT_EQ(chat_body.at("messages").at(0), Json::parse(R"({"role": "system", "content": "be brief"})"));
  EXPECT_EQ(chat_body.at("messages").at(1).at("content").size(), 4u);
  EXPECT_EQ(chat_body.at("messages").at(1).at("content").at(1).at("text"), "${media:a}");

  AuthoredPrompt anthropic = portable("anthropic", "[]", settings(R"({"max_output_tokens": 64})"));
  anthropic.system = "be brief";
  const Json anthropic_body = drune::write_anthropic_messages_request_value(
      std::get<drune::AnthropicMessagesRequest>(validate_prompt(anthropic).request));
  EXPECT_EQ(anthropic_body.at("system"), "be brief");
  EXPECT_EQ(anthropic_body.at("max_tokens"), 64);
  EXPECT_EQ(anthropic_body.at("model"), "m");

  AuthoredPrompt gemini = portable("vertex", R"([{"role": "assistant", "content": "Hi"}])");
  gemini.settings.reset();
  const PromptSpec gemini_spec = validate_prompt(gemini);
  const Json gemini_body = drune::write_google_generate_content_request_value(
      std::get<drune::GoogleGenerateContentRequest>(gemini_spec.request));
  EXPECT_EQ(gemini_body.at("contents").at(0).at("role"), "model");
  EXPECT_FALSE(gemini_body.contains("generation_config"));
  gemini.response_format = Json::parse(R"({"type": "array"})");
  const Json with_schema = drune::write_google_generate_content_request_value(
      std::get<drune::GoogleGenerateContentRequest>(validate_prompt(gemini).request));
  EXPECT_EQ(with_schema.at("generation_config").at("response_mime_type"), "application/json");
}

TEST(PortableConversion, StrictSchemaOnlyForChat) {
  AuthoredPrompt chat = portable("openai", kHello);
  chat.response_format = Json::parse(R"({"type": "array"})");
  EXPECT_EQ(conversion_failure(chat),
            "invalid prompt field response_format.type: strict OpenAI structured output requires a root `type: "
            "object` schema");
  AuthoredPrompt anthropic = portable("anthropic", kHello, settings(R"({"max_output_tokens": 5})"));
  anthropic.response_format = chat.response_format;
  EXPECT_EQ(conversion_failure(anthropic), "valid");
}

}  // namespace
}  // namespace velk::spec
