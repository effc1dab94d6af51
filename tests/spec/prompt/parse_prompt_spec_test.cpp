#include <gtest/gtest.h>

#include <string>

#include "spec/prompt/parse_prompt_spec.hpp"

namespace velk::spec {
namespace {

// The "source" detail of the failure, after checking the error's frame.
std::string failure_source(PromptFileFormat format, std::string_view text) {
  try {
    parse_prompt_spec(format, text);
  } catch (const VelkError& error) {
    EXPECT_EQ(error.kind(), VelkErrorKind::Validation);
    EXPECT_EQ(error.message(), format == PromptFileFormat::Json ? "failed to parse prompt spec JSON"
                                                                : "failed to parse prompt spec YAML");
    EXPECT_EQ(error.details().size(), 1u);
    return error.details().at("source").get<std::string>();
  }
  return "parsed";
}

constexpr const char* kChatBodyMembers =
    R"("format": "chat_completion", "body": {"messages": [{"role": "user", "content": "Hi"}]})";

std::string chat_prompt(const std::string& members) {
  return R"({"provider": "openai", "model": "gpt-4o", )" + std::string(kChatBodyMembers) + members + "}";
}

TEST(ParsePromptSpec, ReadsNativeJsonPrompt) {
  const PromptSpec prompt = parse_prompt_spec(PromptFileFormat::Json,
                                              R"({"provider": "openai", "model": "gpt-4o", "format": "chat_completion",
          "body": {"messages": [{"role": "user", "content": "Hi ${name} and {{other}}"}]}})");
  EXPECT_EQ(prompt.request.kind(), drune::ProviderRequestKind::OpenAiChatCompletion);
  EXPECT_EQ(std::get<drune::OpenAiChatRequest>(prompt.request).model, "gpt-4o");
  EXPECT_EQ(prompt.variables, (std::vector<std::string>{"name", "other"}));
  ASSERT_TRUE(prompt.authored.has_value());
  EXPECT_EQ(prompt.authored->format, PromptFormat::ChatCompletion);
  EXPECT_EQ(prompt.provider->id(), "openai");
}

TEST(ParsePromptSpec, JsonReadFailures) {
  const struct {
    std::string text;
    std::string source;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"model": "m"})", "missing field `provider` at line 1 column 14"},
      {R"({"provider": "openai"})", "missing field `model` at line 1 column 22"},
      {R"({"provider": "openai", "model": null})", "invalid type: null, expected a string at line 1 column 36"},
      {R"({"provider": "gemini", "model": "m"})",
       "provider `gemini` is the gateway's built-in id; a Gemini Prompt names provider `google` at line 1 column 21"},
      {R"({"provider": "openai", "Model": "m"})",
       "unknown field `Model`, expected one of `provider`, `model`, `format`, `body`, `system`, `messages`, "
       "`settings`, `response_format` at line 1 column 30"},
      {R"({"provider": "anthropic", "model": "m", "format": "anthropic"})",
       "unknown variant `anthropic`, expected one of `chat_completion`, `responses`, `messages`, "
       "`generate_content`, `system_one` at line 1 column 61"},
      {R"({"provider": "openai", "model": "m", "settings": {"max_tokens": 5}})",
       "unknown field `max_tokens`, expected one of `temperature`, `top_p`, `max_output_tokens`, `top_k`, "
       "`stop_sequences`, `seed`, `presence_penalty`, `frequency_penalty` at line 1 column 62"},
      {R"({"provider": "openai", "model": "m", "body": []})",
       "invalid type: sequence, expected a map at line 1 column 45"},
      {R"({"provider": "openai", "model": "m", "messages": [{"role": "system", "content": "x"}]})",
       "unknown variant `system`, expected `user` or `assistant` at line 1 column 67"},
      {chat_prompt("") + "x", "trailing characters at line 1 column 130"},
      // A compile failure is reported before what trails the value.
      {R"({"provider": "openai", "model": " ", "format": "responses", "body": {}} x)",
       "invalid prompt field model: must be a nonempty provider model id"},
      {R"({"provider": "openai", "model": "m", "format": "chat_completion", "body": {"messages": [{"role": "user", "content": "${1x} {{ok}} ${bad-name}"}]}})",
       "parsed"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_source(PromptFileFormat::Json, c.text), c.source) << c.text;
}

TEST(ParsePromptSpec, ReadsYamlPrompt) {
  const PromptSpec prompt = parse_prompt_spec(PromptFileFormat::Yaml, R"(
provider: anthropic
model: 7
format: !messages
body:
  max_tokens: 0x100
  messages:
    - role: user
      content:
        - type: text
          text: "Hello {{who}}"
)");
  EXPECT_EQ(prompt.model, "7");
  EXPECT_EQ(prompt.request.kind(), drune::ProviderRequestKind::AnthropicMessage);
  EXPECT_EQ(prompt.variables, (std::vector<std::string>{"who"}));
  EXPECT_EQ(prompt.authored->body->at("max_tokens"), 256);
}

TEST(ParsePromptSpec, YamlReadFailures) {
  const struct {
    std::string text;
    std::string source_start;
  } cases[] = {
      {"", "missing field `provider`"},
      {"---\n", "missing field `provider`"},
      {"provider: openai\nmodel: m\n---\nprovider: openai\n",
       "deserializing from YAML containing more than one document is not supported"},
      {"- provider\n", "invalid type: sequence, expected struct AuthoredPrompt"},
      {"provider: openai\nmodel: m\nmodel: n\n", "duplicate field `model`"},
      {"provider: openai\nmodel: m\nsettings:\n  max_output_tokens: \"256\"\n",
       "invalid type: string \"256\", expected u32"},
      {"provider: openai\nmodel: m\nformat: {a: 1}\n",
       "format: invalid type: map, expected a YAML tag starting with '!'"},
      {"provider: openai\nmodel: m\nformat: 'null'\n", "unknown variant `null`"},
      {"provider: openai\nmodel: m\nmessages:\n  - role: user\n    content: !x [1]\n",
       "messages[0].content: untagged and internally tagged enums do not support enum input"},
      {"provider: openai\nmodel: m\nmessages:\n  - role: user\n    content: 123\n",
       "data did not match any variant of untagged enum PortableContent"},
      {"provider: openai\nmodel: m\nmessages:\n  -\n", "missing field `role`"},
      {"provider: openai\nmodel: [m\n", "did not find expected"},
  };
  for (const auto& c : cases) {
    const std::string source = failure_source(PromptFileFormat::Yaml, c.text);
    EXPECT_TRUE(source.starts_with(c.source_start) || source.find(c.source_start) != std::string::npos)
        << c.text << " gave " << source;
  }
}

TEST(ParsePromptSpec, YamlScalarsTakeTheMembersType) {
  const PromptSpec native = parse_prompt_spec(PromptFileFormat::Yaml, R"(
provider: openai
model: 1.4
system: ~
format: !responses
body: {input: "Hi {{who}}", temperature: 1}
)");
  EXPECT_EQ(native.model, "1.4");
  EXPECT_EQ(native.authored->format, PromptFormat::Responses);
  EXPECT_FALSE(native.authored->system.has_value());
  EXPECT_EQ(native.variables, (std::vector<std::string>{"who"}));
  const PromptSpec portable = parse_prompt_spec(PromptFileFormat::Yaml, R"(
provider: openai
model: m
system: true
messages:
  - role: !user
    content: '12'
settings:
  seed: -5
  stop_sequences: [1, true, ~]
)");
  EXPECT_EQ(portable.authored->system, "true");
  EXPECT_EQ(portable.authored->messages->at(0).role, PortableRole::User);
  EXPECT_EQ(portable.authored->settings->stop_sequences, (std::vector<std::string>{"1", "true", "~"}));
  EXPECT_EQ(portable.authored->settings->seed, -5);
}

TEST(ParsePromptSpec, YamlFailuresNameTheMemberAndItsPlace) {
  const struct {
    std::string text;
    std::string source;
  } cases[] = {
      {"provider: openai\nmodel: m\nmodel: n\n", "duplicate field `model`"},
      {"provider: openai\nmodel: m\nsettings:\n  max_output_tokens: \"256\"\n",
       "settings.max_output_tokens: invalid type: string \"256\", expected u32 at line 4 column 22"},
      {"provider: openai\nmodel: m\nsettings:\n  max_output_tokens: -1\n",
       "settings.max_output_tokens: invalid type: integer `-1`, expected u32 at line 4 column 22"},
      {"provider: openai\nmodel: m\nsettings:\n  top_k: 1.0\n",
       "settings.top_k: invalid type: floating point `1.0`, expected u32 at line 4 column 10"},
      {"provider: openai\nmodel: m\nsettings:\n  top_k: 1\n  max_tokens: 5\n",
       "settings: unknown field `max_tokens`, expected one of `temperature`, `top_p`, `max_output_tokens`, `top_k`, "
       "`stop_sequences`, `seed`, `presence_penalty`, `frequency_penalty` at line 4 column 3"},
      {"provider: openai\nmodel: m\nformat: {a: 1}\n",
       "format: invalid type: map, expected a YAML tag starting with '!' at line 3 column 9"},
      {"provider: openai\nmodel: m\nformat: !anthropic\n",
       "format: unknown variant `anthropic`, expected one of `chat_completion`, `responses`, `messages`, "
       "`generate_content`, `system_one` at line 3 column 9"},
      {"provider: openai\nmodel: m\nsystem: !!null x\n",
       "system: invalid value: string \"x\", expected null at line 3 column 9"},
      {"provider: openai\nmodel: m\nmessages:\n  - role: system\n    content: x\n",
       "messages[0].role: unknown variant `system`, expected `user` or `assistant` at line 4 column 11"},
      {"provider: openai\nmodel: m\nmessages:\n  - role: user\n    content: !x [1]\n",
       "messages[0].content: untagged and internally tagged enums do not support enum input at line 5 column 14"},
      {"provider: openai\nmodel: m\nmessages:\n  - content: x\n",
       "messages[0]: missing field `role` at line 4 column 5"},
      {"provider: openai\nmodel: m\nbody: [1]\n", "body: invalid type: sequence, expected a map at line 3 column 7"},
      {"provider: Gemini\nmodel: m\n",
       "provider: provider `Gemini` must be a built-in or a lowercase registered name at line 1 column 11"},
      // Non-finite settings are kept and refused by validation, not dropped.
      {"provider: openai\nmodel: m\nsystem: s\nsettings:\n  temperature: .inf\n",
       "invalid prompt field settings.temperature: chat_completion accepts temperature in [0, 2]"},
      {"provider: openai\nmodel: m\nsystem: s\nsettings:\n  top_p: .nan\n",
       "invalid prompt field settings.top_p: chat_completion accepts top_p in [0, 1]"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_source(PromptFileFormat::Yaml, c.text), c.source) << c.text;
}

}  // namespace
}  // namespace velk::spec
