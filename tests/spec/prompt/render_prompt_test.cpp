#include "spec/prompt/render_prompt.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "spec/prompt/provider_dispatch.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::spec {
namespace {

PromptSpec render_test_prompt(const char* provider, PromptFormat format, const char* body) {
  AuthoredPrompt authored;
  authored.provider = drune::parse_provider_name(provider);
  authored.model = "m";
  authored.format = format;
  authored.body = Json::parse(body);
  return validate_prompt(authored);
}

Json render_test_body(const drune::ProviderRequest& request) {
  return drune::provider_request_to_json_value(request).at("body");
}

std::string render_failure(const PromptSpec& prompt, const std::vector<TextBinding>& bindings) {
  try {
    static_cast<void>(render_prompt(prompt, bindings));
    return "rendered";
  } catch (const PromptSpecError& error) {
    return error.what();
  }
}

constexpr const char* kTwoVariables =
    R"({"messages": [{"role": "system", "content": "You are ${role}."}, {"role": "user", "content": "Hi ${user} and {{user}}"}]})";

TEST(RenderPrompt, BindsACopyAndLeavesThePromptAlone) {
  const PromptSpec prompt = render_test_prompt("openai", PromptFormat::ChatCompletion, kTwoVariables);
  ASSERT_EQ(prompt.variables, (std::vector<std::string>{"role", "user"}));
  const PromptSpec before = prompt;
  const std::vector<TextBinding> bindings{{"user", "Ann"}, {"role", "kind"}, {"extra", "unused"}};
  const drune::ProviderRequest first = render_prompt(prompt, bindings);
  const Json body = render_test_body(first);
  EXPECT_EQ(body.at("messages").at(0).at("content"), "You are kind.");
  EXPECT_EQ(body.at("messages").at(1).at("content"), "Hi Ann and Ann");
  EXPECT_EQ(render_prompt(prompt, bindings), first);
  EXPECT_EQ(prompt.request, before.request);
  EXPECT_EQ(prompt.variables, before.variables);
  EXPECT_TRUE(prompt.authored.has_value());
}

TEST(RenderPrompt, FirstUnboundVariableInDeclarationOrder) {
  const PromptSpec prompt = render_test_prompt("openai", PromptFormat::ChatCompletion, kTwoVariables);
  EXPECT_EQ(render_failure(prompt, {{"user", "Ann"}}), "render variable missing: role");
  EXPECT_EQ(render_failure(prompt, {{"role", "r"}}), "render variable missing: user");
  EXPECT_EQ(render_failure(prompt, {}), "render variable missing: role");
  // Names are compared byte by byte.
  EXPECT_EQ(render_failure(prompt, {{"Role", "r"}, {"user", "u"}}), "render variable missing: role");

  const PromptSpec plain = render_test_prompt("openai", PromptFormat::ChatCompletion,
                                              R"({"messages": [{"role": "user", "content": "Hi"}]})");
  EXPECT_EQ(render_test_body(render_prompt(plain, std::vector<TextBinding>{})), render_test_body(plain.request));
}

TEST(RenderPrompt, ValuesAreInsertedVerbatimAndEscapedWhenWritten) {
  const PromptSpec prompt = render_test_prompt(
      "anthropic", PromptFormat::Messages,
      R"({"max_tokens": 5, "messages": [{"role": "user", "content": [{"type": "text", "text": "${v}"}]}]})");
  const std::string value = "a \"quote\", a \\ and a\nnew line";
  const drune::ProviderRequest rendered = render_prompt(prompt, std::vector<TextBinding>{{"v", value}});
  const std::string text = json::compact_json_text(drune::provider_request_to_json_value(rendered));
  EXPECT_NE(text.find(R"("a \"quote\", a \\ and a\nnew line")"), std::string::npos) << text;
  EXPECT_EQ(json::parse_json_text(text).at("body").at("messages").at(0).at("content").at(0).at("text"), value);
}

TEST(RenderPrompt, BindingsApplyInTheOrderGiven) {
  const PromptSpec prompt = render_test_prompt("openai", PromptFormat::ChatCompletion,
                                               R"({"messages": [{"role": "user", "content": "${a}"}]})");
  const auto text = [&](const std::vector<TextBinding>& bindings) {
    return render_test_body(render_prompt(prompt, bindings)).at("messages").at(0).at("content").get<std::string>();
  };
  EXPECT_EQ(text({{"a", "${b}"}, {"b", "B"}}), "B");
  EXPECT_EQ(text({{"b", "B"}, {"a", "${b}"}}), "${b}");
}

TEST(RenderPrompt, PlaceholderInAMemberNameStaysThere) {
  const PromptSpec prompt =
      render_test_prompt("openai", PromptFormat::ChatCompletion,
                         R"({"messages": [{"role": "user", "content": "Hi"}], "metadata": {"${k}": "v"}})");
  EXPECT_EQ(prompt.variables, std::vector<std::string>{"k"});
  const Json body = render_test_body(render_prompt(prompt, std::vector<TextBinding>{{"k", "bound"}}));
  EXPECT_EQ(body.at("metadata"), Json::parse(R"({"${k}": "v"})"));
}

TEST(RenderPrompt, MediaMustBeBoundFirst) {
  const PromptSpec prompt =
      render_test_prompt("openai", PromptFormat::ChatCompletion,
                         R"({"messages": [{"role": "user", "content": "look ${media:img} and ${media:doc}"}]})");
  ASSERT_EQ(prompt.media_variables, (std::vector<std::string>{"img", "doc"}));
  EXPECT_EQ(render_failure(prompt, {{"img", "text"}}),
            "media variable 'img' was declared but never bound before render");

  // Placeholders still in the request are declared again, even when the
  // list was emptied.
  PromptSpec emptied = prompt;
  emptied.media_variables.clear();
  EXPECT_EQ(render_failure(emptied, {}), "media variable 'img' was declared but never bound before render");
}

TEST(RenderPrompt, RefusesMediaInSystemContent) {
  PromptSpec prompt = render_test_prompt(
      "anthropic", PromptFormat::Messages,
      R"({"max_tokens": 5, "messages": [{"role": "user", "content": [{"type": "text", "text": "Hi"}]}]})");
  std::get<drune::AnthropicMessagesRequest>(prompt.request).system =
      drune::AnthropicSystem(std::string("intro ${media:logo}"));
  EXPECT_EQ(render_failure(prompt, {}),
            "media placeholder 'logo' found in a system message; media is not allowed in system content");
}

TEST(ProviderDispatch, RequestKindOrExplicitProvider) {
  using drune::ProviderName;
  const struct {
    const char* envelope;
    std::string provider;
  } cases[] = {
      {R"({"provider": "open_ai_chat_completion", "body": {"model": "m", "messages": []}})", "OpenAi"},
      {R"({"provider": "open_ai_responses", "body": {"model": "m", "input": "x"}})", "OpenAi"},
      {R"({"provider": "open_ai_embeddings", "body": {"model": "m", "input": "x"}})", "OpenAi"},
      {R"({"provider": "anthropic_message", "body": {"model": "m", "max_tokens": 1, "messages": []}})", "Anthropic"},
      {R"({"provider": "gemini_generate_content", "body": {"contents": []}})", "Google"},
      {R"({"provider": "raw_v1", "body": {"provider": "acme", "body": {"x": 1}}})", R"(Custom("acme"))"},
  };
  for (const auto& c : cases) {
    const drune::ProviderRequest request = drune::provider_request_from_json_value(Json::parse(c.envelope));
    EXPECT_EQ(provider_error_text(request_provider_name(request)), c.provider) << c.envelope;
    PromptSpec prompt;
    prompt.request = request;
    EXPECT_EQ(prompt_provider_name(prompt), request_provider_name(request));
    prompt.provider = ProviderName{ProviderName::Kind::Vertex, {}};
    EXPECT_EQ(prompt_provider_name(prompt), *prompt.provider);
  }
}

}  // namespace
}  // namespace velk::spec
