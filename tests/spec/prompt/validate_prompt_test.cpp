#include <gtest/gtest.h>

#include <string>

#include "spec/prompt/text_variables.hpp"
#include "spec/prompt/validate_prompt.hpp"
#include "support/nested_value.hpp"

namespace velk::spec {
namespace {

AuthoredPrompt native(std::string provider, PromptFormat format, const char* body) {
  AuthoredPrompt prompt;
  if (!provider.empty()) prompt.provider = drune::parse_provider_name(provider);
  prompt.model = "m-1";
  prompt.format = format;
  prompt.body = Json::parse(body);
  return prompt;
}

constexpr const char* kChatBody = R"({"messages": [{"role": "user", "content": "Hi"}]})";

std::string validation_failure(const AuthoredPrompt& prompt) {
  try {
    validate_prompt(prompt);
  } catch (const PromptSpecError& error) {
    return error.what();
  }
  return "valid";
}

TEST(ValidatePrompt, ModelIds) {
  const struct {
    std::string model;
    std::string outcome;
  } cases[] = {
      {"  gpt-4o  ", "valid"},
      {"\t", "invalid prompt field model: must be a nonempty provider model id"},
      {"\xE2\x80\x83", "invalid prompt field model: must be a nonempty provider model id"},
      {"gpt\xC2\x85x", "invalid prompt field model: must not contain control characters"},
      {"gpt\x7F", "invalid prompt field model: must not contain control characters"},
      {"a{{b",
       "invalid prompt field model: is a literal model id; `${name}` and `{{name}}` placeholders are not allowed"},
      {"gpt ${x",
       "invalid prompt field model: is a literal model id; `${name}` and `{{name}}` placeholders are not allowed"},
  };
  for (const auto& c : cases) {
    AuthoredPrompt prompt = native("openai", PromptFormat::ChatCompletion, kChatBody);
    prompt.model = c.model;
    EXPECT_EQ(validation_failure(prompt), c.outcome) << c.model;
  }
}

TEST(ValidatePrompt, NativeShapeAndProviderRules) {
  AuthoredPrompt no_format = native("openai", PromptFormat::ChatCompletion, kChatBody);
  no_format.format.reset();
  AuthoredPrompt no_body = native("openai", PromptFormat::ChatCompletion, kChatBody);
  no_body.body.reset();
  AuthoredPrompt with_system = native("openai", PromptFormat::ChatCompletion, kChatBody);
  with_system.system = "";
  AuthoredPrompt with_two = native("openai", PromptFormat::ChatCompletion, kChatBody);
  with_two.response_format = Json::object();
  with_two.settings = PortableSettings{};
  const struct {
    AuthoredPrompt prompt;
    std::string outcome;
  } cases[] = {
      {no_format, "invalid prompt field format: native `body` requires a `format`"},
      {no_body, "invalid prompt field body: native `format` requires a `body`"},
      {with_system, "invalid prompt field system: portable fields cannot accompany a native `body`"},
      {with_two, "invalid prompt field settings: portable fields cannot accompany a native `body`"},
      {native("openai", PromptFormat::Messages, R"({"max_tokens": 5, "messages": []})"),
       "invalid prompt field format: provider openai does not accept format messages"},
      {native("openai", PromptFormat::ChatCompletion, R"({"model": "m-1", "messages": []})"),
       "invalid prompt field body.model: the model is `model`; remove it from the native body"},
      {native("vertex", PromptFormat::GenerateContent, R"({"contents": []})"), "valid"},
      {native("my-gateway", PromptFormat::Messages, R"({"max_tokens": 5, "messages": []})"), "valid"},
      {native("", PromptFormat::SystemOne, R"({"state": "s", "questions": {}})"), "valid"},
      {native("kuv", PromptFormat::SystemOne, R"({"state": "s"})"),
       "invalid prompt field body: missing field `questions`"},
      {native("openai", PromptFormat::Responses,
              R"({"input": "x", "text": {"format": {"type": "json_schema", "name": "out", "strict": true,
                  "schema": {"type": "array"}}}})"),
       "invalid prompt field body.text.format.schema.type: strict OpenAI structured output requires a root "
       "`type: object` schema"},
      {native("google", PromptFormat::GenerateContent,
              R"({"contents": [], "generation_config": {"response_schema": true}})"),
       "invalid prompt field body.generation_config.response_schema: an output schema is a JSON object"},
      {native("openai", PromptFormat::ChatCompletion,
              R"({"messages": [], "response_format": {"type": "json_schema", "json_schema": {"name": "n",
                  "schema": {"$schema": "https://example.com/meta"}}}})"),
       "invalid prompt field body.response_format.json_schema.schema.$schema: only the built-in JSON Schema drafts "
       "(4, 6, 7, 2019-09, 2020-12) are supported; custom meta-schemas are never fetched"},
      {native("openai", PromptFormat::ChatCompletion,
              R"({"messages": [], "response_format": {"type": "json_schema", "json_schema": {"name": "n",
                  "schema": {"$schema": "http://json-schema.org/draft-07/schema#"}}}})"),
       "valid"},
  };
  for (const auto& c : cases) EXPECT_EQ(validation_failure(c.prompt), c.outcome);
}

TEST(ValidatePrompt, BuildsTheNativeRequest) {
  const PromptSpec chat = validate_prompt(native("openai", PromptFormat::ChatCompletion, kChatBody));
  EXPECT_EQ(std::get<drune::OpenAiChatRequest>(chat.request).model, "m-1");
  EXPECT_EQ(chat.authored, native("openai", PromptFormat::ChatCompletion, kChatBody));

  const PromptSpec gemini = validate_prompt(native("vertex", PromptFormat::GenerateContent, R"({"contents": []})"));
  EXPECT_EQ(gemini.request.kind(), drune::ProviderRequestKind::GeminiGenerateContent);
  EXPECT_EQ(gemini.model, "m-1");

  const PromptSpec responses = validate_prompt(native(
      "openai", PromptFormat::Responses,
      R"({"input": "x", "text": {"format": {"type": "json_schema", "name": "out", "schema": {"type": "array"}}}})"));
  ASSERT_TRUE(responses.response_type.has_value());
  EXPECT_EQ(responses.response_type->name, "out");
  EXPECT_EQ(responses.response_type->schema, Json::parse(R"({"type": "array"})"));

  const PromptSpec anthropic = validate_prompt(native(
      "anthropic", PromptFormat::Messages,
      R"({"max_tokens": 5, "messages": [], "output_config": {"format": {"type": "json_schema", "schema": {"type": "object"}}}})"));
  ASSERT_TRUE(anthropic.response_type.has_value());
  EXPECT_EQ(anthropic.response_type->name, "response");
  EXPECT_EQ(anthropic.provider, drune::parse_provider_name("anthropic"));
}

TEST(TextVariables, PlaceholdersInOrderOfFirstOccurrence) {
  EXPECT_EQ(find_text_variables("Dear ${name}, see {{name}} and ${other}"),
            (std::vector<std::string>{"name", "other"}));
  EXPECT_EQ(find_text_variables("${media:photo} ${ name} ${1x} {{x} $name {{{y}}} ${{z}}"),
            (std::vector<std::string>{"y", "z"}));
}

// The body counts as the member of its request envelope: with the envelope
// it nests at most 128 levels, like every value read.
TEST(ValidatePrompt, NativeBodyNestingIsBounded) {
  for (const auto& [levels, outcome] :
       {std::pair{126, "valid"}, std::pair{127, "invalid prompt field body: recursion limit exceeded"},
        std::pair{200000, "invalid prompt field body: recursion limit exceeded"}}) {
    SCOPED_TRACE(levels);
    AuthoredPrompt prompt = native("openai", PromptFormat::ChatCompletion, kChatBody);
    (*prompt.body)["extra"] = velk::testing::nested_arrays(levels);
    EXPECT_EQ(validation_failure(prompt), outcome);
  }
}

}  // namespace
}  // namespace velk::spec
