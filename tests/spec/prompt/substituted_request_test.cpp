#include "spec/prompt/substituted_request.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"

namespace velk::spec {
namespace {

// The bound request as the envelope's JSON value gives it: written,
// rewritten string by string, read back; none when it does not read back.
std::optional<drune::ProviderRequest> through_value(const drune::ProviderRequest& request,
                                                    const PlaceholderSubstitution& substitution) {
  Json envelope = drune::provider_request_to_json_value(request);
  substitution.rewrite_strings(envelope);
  try {
    return drune::provider_request_from_json_value(envelope);
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

drune::ProviderRequest request_of(const std::string& kind, const std::string& body) {
  return drune::provider_request_from_json_value(Json::parse(R"({"provider":")" + kind + R"(","body":)" + body + "}"));
}

const std::vector<TextBinding> kBindings{{"v", "Ada \"the\" \\ first\n\xc3\xa9"}, {"n", "7"}, {"e", ""}};

// Bodies of every kind with placeholders in typed texts, in stored JSON
// values, in members kept unmodelled and in member names.
const std::pair<std::string, std::string> kBodies[] = {
    {"open_ai_chat_completion",
     R"({"model":"gpt-${v}","messages":[{"role":"system","content":"Be {{v}}."},)"
     R"({"role":"user","content":[{"type":"text","text":"${v} and ${v}"},)"
     R"({"type":"image_url","image_url":{"url":"https://x/${n}.png","detail":"low"}}]},)"
     R"({"role":"assistant","content":"ok","tool_calls":[{"id":"c${n}","type":"function",)"
     R"("function":{"name":"f","arguments":"{\"q\":\"${v}\"}"}}]},)"
     R"({"role":"tool","tool_call_id":"c${n}","content":"{{e}}done"}],)"
     R"("response_format":{"type":"json_schema","json_schema":{"name":"r","schema":{"type":"object",)"
     R"("properties":{"${v}":{"type":"string","description":"${v}"}}},"strict":true}},)"
     R"("tools":[{"type":"function","function":{"name":"f","description":"{{v}}","parameters":{"type":"object"}}}],)"
     R"("temperature":0.7,"stop":["${n}"],"metadata":{"k":"${v}"},"user":"${v}","x_extra":{"${v}":"${v}"}})"},
    {"open_ai_responses", R"({"model":"gpt","instructions":"${v}","input":[{"type":"message","role":"user",)"
                          R"("content":[{"type":"input_text","text":"{{v}}"}]}],"temperature":0.25,"x_extra":"${n}"})"},
    {"open_ai_responses", R"({"model":"gpt","input":"${v} alone"})"},
    {"open_ai_embeddings", R"({"model":"e","input":["${v}","b"],"dimensions":3})"},
    {"anthropic_message",
     R"({"model":"claude","system":[{"type":"text","text":"${v}"}],"messages":[{"role":"user","content":)"
     R"([{"type":"text","text":"{{v}}"},{"type":"tool_result","tool_use_id":"t${n}","content":"${v}"}]}],)"
     R"("max_tokens":5,"top_k":3,"tools":[{"name":"f","input_schema":{"enum":["${v}"]}}],)"
     R"("output_config":{"format":{"type":"json_schema","schema":{"title":"${v}"}}},"x_extra":["${v}"]})"},
    {"gemini_generate_content",
     R"({"contents":[{"role":"user","parts":[{"text":"${v}"},{"thought":true,"text":"{{v}}"},)"
     R"({"function_call":{"name":"f","args":{"a":"${v}"}}}]}],"system_instruction":{"role":"user",)"
     R"("parts":[{"text":"{{v}}"}]},"generation_config":{"temperature":0.5,"response_schema":{"title":"${v}"},)"
     R"("x_config":"${n}"},"labels":{"l":"${v}"}})"},
    {"google_batch_embed", R"({"requests":[{"model":"m","content":{"parts":[{"text":"${v}"}]}}]})"},
    {"vertex_predict", R"({"instances":[{"content":"${v}"}],"parameters":{}})"},
    {"kuv_system_one", R"({"model":"k","state":"${v}","questions":{}})"},
    {"raw_v1", R"({"provider":"my-gateway","body":{"z":["${v}",2.0],"${v}":null,"n":{"{{n}}":"{{n}}"}}})"},
};

TEST(SubstituteThroughText, GivesTheRequestTheValueFormGives) {
  const PlaceholderSubstitution substitution(kBindings);
  for (const auto& [kind, body] : kBodies) {
    SCOPED_TRACE(body);
    const drune::ProviderRequest request = request_of(kind, body);
    const auto by_text = substitute_through_text(request, substitution, SubstitutedStrings::Any);
    const auto by_value = through_value(request, substitution);
    ASSERT_TRUE(by_text.has_value());
    ASSERT_TRUE(by_value.has_value());
    EXPECT_EQ(*by_text, *by_value);
    EXPECT_EQ(record::write_text(*by_text), record::write_text(*by_value));
    EXPECT_NE(*by_text, request);
  }
}

TEST(SubstituteThroughText, BindsEveryTextOfAChatRequestByName) {
  const std::vector<TextBinding> bindings{{"who", "Ann \"A\"\t\\"}, {"city", "Z\xc3\xbcrich"}};
  const auto bound = substitute_through_text(
      request_of("open_ai_chat_completion",
                 R"({"model":"m","messages":[{"role":"system","content":"${who} in {{city}}"},)"
                 R"({"role":"user","content":"{{who}}, ${city}? ${who}!"},{"role":"user","content":"${nobody}"}]})"),
      PlaceholderSubstitution(bindings), SubstitutedStrings::Any);
  ASSERT_TRUE(bound.has_value());
  EXPECT_EQ(record::write_text(*bound), R"({"provider":"open_ai_chat_completion","body":{"model":"m","messages":[)"
                                        R"({"role":"system","content":"Ann \"A\"\t\\ in Z)"
                                        "\xc3\xbc"
                                        R"(rich"},{"role":"user","content":"Ann \"A\"\t\\, Z)"
                                        "\xc3\xbc"
                                        R"(rich? Ann \"A\"\t\\!"},{"role":"user","content":"${nobody}"}]}})");
}

// Where the text could stand for something other than the value, the value
// form decides.
TEST(SubstituteThroughText, LeavesToTheValueFormWhatTheTextCannotStandFor) {
  const std::vector<TextBinding> bindings{{"k", "5"}};
  const PlaceholderSubstitution substitution(bindings);
  auto request = request_of("gemini_generate_content", R"({"contents":[],"generation_config":{"top_k":1}})");
  std::get<drune::GoogleGenerateContentRequest>(request).settings.generation_config->extra["top_k"] = "{{k}}";
  EXPECT_FALSE(substitute_through_text(request, substitution, SubstitutedStrings::Any).has_value());
  EXPECT_FALSE(through_value(request, substitution).has_value());

  Json deep = Json::array();
  for (int i = 0; i < 200; ++i) deep = Json::array({std::move(deep)});
  const drune::ProviderRequest raw = drune::RawV1{drune::parse_provider_name("openai"), deep};
  EXPECT_FALSE(substitute_through_text(raw, substitution, SubstitutedStrings::Any).has_value());
}

TEST(SubstituteThroughText, RefusesMediaAndEmptyTextsWhenAsked) {
  const PlaceholderSubstitution substitution(kBindings);
  const std::string media = R"({"model":"m","messages":[{"role":"user","content":"see ${media:img}"}]})";
  const std::string empty = R"({"model":"m","messages":[{"role":"user","content":""}]})";
  const std::string plain = R"({"model":"m","messages":[{"role":"user","content":"${v}"}]})";
  for (const std::string& body : {media, empty}) {
    const auto request = request_of("open_ai_chat_completion", body);
    EXPECT_FALSE(substitute_through_text(request, substitution, SubstitutedStrings::WithoutMediaOrEmpty).has_value());
    EXPECT_TRUE(substitute_through_text(request, substitution, SubstitutedStrings::Any).has_value());
  }
  EXPECT_TRUE(substitute_through_text(request_of("open_ai_chat_completion", plain), substitution,
                                      SubstitutedStrings::WithoutMediaOrEmpty)
                  .has_value());
}

}  // namespace
}  // namespace velk::spec
