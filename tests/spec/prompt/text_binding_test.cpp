#include "spec/prompt/text_binding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk::spec {
namespace {

using drune::GoogleGenerateContentRequest;
using drune::GoogleTextPart;

PromptSpec gemini_prompt(const std::string& body, std::vector<std::string> text_variables) {
  PromptSpec prompt;
  prompt.request = drune::provider_request_from_json_value(
      Json::parse(R"({"provider":"gemini_generate_content","body":)" + body + "}"));
  prompt.variables = std::move(text_variables);
  prompt.authored = AuthoredPrompt{};
  return prompt;
}

std::string first_text(const PromptSpec& prompt) {
  const auto& request = std::get<GoogleGenerateContentRequest>(prompt.request);
  return std::get<GoogleTextPart>(request.contents.at(0).parts.at(0)).text;
}

std::string user_text_body(const std::string& text) {
  return R"({"contents":[{"role":"user","parts":[{"text":")" + text + R"("}]}]})";
}

TEST(BindTextVariablesTest, ReplacesBothFormsAndForgetsTheBoundNames) {
  auto prompt = gemini_prompt(user_text_body("Hi {{who}}, ${who}! {{ who }} ${WHO}"), {"greeting", "who", "when"});
  const std::vector<TextBinding> bindings{{"who", "Ada"}, {"unknown", "x"}};
  bind_text_variables(prompt, bindings);
  EXPECT_EQ(first_text(prompt), "Hi Ada, Ada! {{ who }} ${WHO}");
  EXPECT_EQ(prompt.variables, (std::vector<std::string>{"greeting", "when"}));
  EXPECT_FALSE(prompt.authored.has_value());
}

// Each binding sees what the ones before it inserted, never its own insertions.
TEST(BindTextVariablesTest, BindingsApplyLeftToRight) {
  struct Case {
    std::string text;
    std::vector<TextBinding> bindings;
    std::string bound;
  };
  const Case cases[] = {
      {"{{a}}", {{"a", "{{b}}"}, {"b", "x"}}, "x"},
      {"{{a}}", {{"b", "x"}, {"a", "{{b}}"}}, "{{b}}"},
      {"${a} {{a}}", {{"a", "{{a}}"}}, "{{a}} {{a}}"},
      {"${a}", {{"a", "${a}${a}"}}, "${a}${a}"},
      {"${a}", {{"a", "{{a}}"}, {"a", "z"}}, "z"},
      {"{{{a}}}", {{"a", "b"}}, "{b}"},
      {"${a}{{a}}${a}", {{"a", ""}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto prompt = gemini_prompt(user_text_body(c.text), {});
    bind_text_variables(prompt, c.bindings);
    EXPECT_EQ(first_text(prompt), c.bound);
  }
}

TEST(BindTextVariablesTest, RewritesStringValuesOnly) {
  Json value =
      Json::parse(R"({"{{p}}":{"description":"{{p}}","n":40,"flag":true,"none":null,"list":["${p}",["{{p}}"],7]}})");
  const std::vector<TextBinding> bindings{{"p", "city"}, {"40", "x"}, {"true", "y"}};
  substitute_placeholders(value, bindings);
  EXPECT_EQ(value.dump(),
            R"({"{{p}}":{"description":"city","n":40,"flag":true,"none":null,"list":["city",["city"],7]}})");
}

TEST(BindTextVariablesTest, EmptyBindingsKeepTheRequestAndDropTheAuthoredForm) {
  auto prompt = gemini_prompt(user_text_body("{{x}}"), {"x"});
  const auto before = prompt.request;
  bind_text_variables(prompt, {});
  EXPECT_EQ(prompt.request, before);
  EXPECT_FALSE(prompt.authored.has_value());
  EXPECT_EQ(prompt.variables, std::vector<std::string>{"x"});
}

TEST(BindTextVariablesTest, RequestThatDoesNotReadBackLeavesThePromptUnchanged) {
  // The generation config keeps an unmodelled `top_k`, which takes the place
  // of the typed one when written: bound to a text it no longer reads.
  auto prompt = gemini_prompt(R"({"contents":[],"generation_config":{"top_k":1}})", {"k"});
  std::get<GoogleGenerateContentRequest>(prompt.request).settings.generation_config->extra["top_k"] = "{{k}}";
  const auto before = prompt.request;
  const std::vector<TextBinding> bindings{{"k", "5"}};
  try {
    bind_text_variables(prompt, bindings);
    ADD_FAILURE() << "bound";
  } catch (const PromptSpecError& error) {
    EXPECT_EQ(error.code(), PromptSpecError::Code::Deserialize);
    EXPECT_EQ(error.code_text(), "DRUNE_SPEC_422_DESERIALIZE");
    EXPECT_EQ(std::string(error.what()), "native request deserialize failed: invalid type: string \"5\", expected u32");
  }
  EXPECT_EQ(prompt.request, before);
  EXPECT_TRUE(prompt.authored.has_value());
  EXPECT_EQ(prompt.variables, std::vector<std::string>{"k"});
}

}  // namespace
}  // namespace velk::spec
