#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/kinds/agent_spec.hpp"
#include "spec/prompt/prompt_card_spec.hpp"
#include "support/value_reader.hpp"

namespace velk::spec {
namespace {

using velk::testing::read_value;

const Json kNativePrompt = Json::parse(R"({"provider": "openai", "model": "gpt-4o", "format": "chat_completion",
    "body": {"messages": [{"role": "user", "content": "Hello {{who}}"}]}})");

template <typename Read>
std::string spec_failure(Read read, const Json& value) {
  try {
    read(value);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

TEST(PromptCardSpec, ReadsAndValidates) {
  const PromptSpec prompt = read_prompt_card_spec(kNativePrompt);
  EXPECT_EQ(prompt.variables, (std::vector<std::string>{"who"}));
  ASSERT_TRUE(prompt.authored.has_value());

  Json with_model_in_body = kNativePrompt;
  with_model_in_body["body"]["model"] = "x";
  const struct {
    Json value;
    std::string text;
  } cases[] = {
      {Json::parse(R"({"model": "m"})"), "missing field `provider`"},
      {Json::parse(R"(["openai"])"), "invalid length 1, expected struct AuthoredPrompt with 8 elements"},
      {Json(nullptr), "invalid type: null, expected struct AuthoredPrompt"},
      {with_model_in_body, "invalid prompt field body.model: the model is `model`; remove it from the native body"},
  };
  for (const auto& c : cases) EXPECT_EQ(spec_failure(read_prompt_card_spec, c.value), c.text) << c.value.dump();
}

TEST(AgentSpec, InlinePromptOrReference) {
  Json agent = {{"prompt", kNativePrompt}, {"execution_route", {{"kind", "native"}}}};
  const AgentSpec inline_prompt = record::read_from_value<AgentSpec>(agent);
  const auto* prompt = std::get_if<PromptSpec>(&inline_prompt.prompt.form);
  ASSERT_NE(prompt, nullptr);
  EXPECT_FALSE(prompt->authored.has_value());
  EXPECT_EQ(prompt->model, "gpt-4o");
  EXPECT_TRUE(inline_prompt.tool_names.empty());
  EXPECT_EQ(inline_prompt.run_config, AgentRunConfigSpec{});

  agent["prompt"] = {{"kind", "Prompt"}, {"name", "greeter"}, {"version", "1.0.0"}};
  agent["tool_names"] = {"search"};
  const AgentSpec referenced = record::read_from_value<AgentSpec>(agent);
  EXPECT_NE(std::get_if<CardRef>(&referenced.prompt.form), nullptr);
  EXPECT_EQ(referenced.tool_names, (std::vector<std::string>{"search"}));

  // The written inline prompt reads back as the same request.
  const Json written = record::write_value(inline_prompt);
  EXPECT_EQ(std::get<PromptSpec>(record::read_from_value<AgentSpec>(written).prompt.form).request, prompt->request);
}

TEST(AgentSpec, Refusals) {
  Json bad_prompt = kNativePrompt;
  bad_prompt["model"] = "";
  const struct {
    Json value;
    std::string text;
  } cases[] = {
      {Json::parse(R"({"execution_route": {"kind": "native"}})"), "missing field `prompt`"},
      {Json{{"prompt", kNativePrompt}}, "missing field `execution_route`"},
      {Json{{"prompt", bad_prompt}, {"execution_route", {{"kind", "native"}}}},
       "data did not match any variant of untagged enum InlineableRef"},
      {Json{{"prompt", kNativePrompt}, {"execution_route", {{"kind", "native"}}}, {"tools", 1}},
       "unknown field `tools`, expected one of `prompt`, `execution_route`, `tool_names`, `run_config`, "
       "`verified_by`"},
  };
  for (const auto& c : cases) EXPECT_EQ(spec_failure(read_value<AgentSpec>, c.value), c.text) << c.value.dump();
}

}  // namespace
}  // namespace velk::spec
