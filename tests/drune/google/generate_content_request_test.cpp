#include "drune/google/generate_content_request.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drune/envelope/json_oracle.hpp"
#include "drune/google/gemini_fixtures.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::Input;
using velk::testing::kInputs;
using velk::testing::message_of;
using velk::testing::name_of;
using velk::testing::read_as;
using velk::testing::surplus;
using GoogleRequest = GoogleGenerateContentRequest;

TEST(GeminiRequestTest, MaximalBodyReadsAlikeEverywhereAndWritesGoldenText) {
  const auto expected = read_as<GoogleRequest>(Input::Parsed, fixtures::kMaximalGeminiBody);
  for (const auto input : kInputs) {
    SCOPED_TRACE(name_of(input));
    const auto from_golden = read_as<GoogleRequest>(input, fixtures::kMaximalGeminiBody);
    const auto from_other_order = read_as<GoogleRequest>(input, fixtures::kMaximalGeminiInput);
    EXPECT_EQ(from_golden, expected);
    EXPECT_EQ(from_other_order, expected);
  }
  std::string text = "prefix:";
  write_google_generate_content_request_text(expected, text);
  EXPECT_EQ(text, "prefix:" + std::string(fixtures::kMaximalGeminiBody));

  const auto& config = *expected.settings.generation_config;
  EXPECT_EQ(config.temperature, 0.7f);
  EXPECT_EQ(config.extra.dump(), R"({"maxOutputTokens":5})");
  EXPECT_EQ(expected.settings.extra.dump(), R"({"generationConfig":{"a":1}})");
}

TEST(GeminiRequestTest, TheModelGoesWithTheRequestButNeverInItsBody) {
  const auto named = read_as<GoogleRequest>(Input::Text, R"({"contents":[],"labels":{},"model":"gemini-2.0-pro"})");
  EXPECT_EQ(named.model, "gemini-2.0-pro");
  EXPECT_EQ(named.settings.extra, Json::object());
  // The request's own form carries it first, as the other dialects' bodies do.
  EXPECT_EQ(record::write_text(named), R"({"model":"gemini-2.0-pro","contents":[],"labels":{}})");
  std::string body;
  write_google_generate_content_request_text(named, body);
  EXPECT_EQ(body, R"({"contents":[],"labels":{}})");
  EXPECT_EQ(write_google_generate_content_request_value(named), Json::parse(body));

  EXPECT_EQ(read_as<GoogleRequest>(Input::Text, R"({"contents":[],"model":null})").model, std::nullopt);
  for (const auto input : kInputs) {
    EXPECT_EQ(message_of<GoogleRequest>(input, R"({"contents":[],"model":5})"),
              "invalid type: integer `5`, expected a string")
        << name_of(input);
  }
}

TEST(GeminiRequestTest, ValueFormHoldsWidenedFloatsAndTheSameDocument) {
  const auto request = read_as<GoogleRequest>(Input::Parsed, fixtures::kMaximalGeminiBody);
  const Json value = write_google_generate_content_request_value(request);
  EXPECT_EQ(value["generation_config"]["temperature"].get<double>(), static_cast<double>(0.7f));
  EXPECT_EQ(value["generation_config"]["frequency_penalty"], Json(1.0));
  EXPECT_EQ(value["generation_config"]["seed"], Json(std::numeric_limits<std::int64_t>::min()));
  EXPECT_EQ(read_as<GoogleRequest>(Input::Parsed, value.dump()), request);

  const auto verdicts = testing::python_rewrites_identically({std::string(fixtures::kMaximalGeminiBody)});
  EXPECT_EQ(verdicts, std::vector<std::string>{"ok"});
  const auto same = testing::python_sees_same_document({{std::string(fixtures::kMaximalGeminiBody), value}});
  EXPECT_EQ(same, std::vector<std::string>{"ok"});
}

TEST(GeminiRequestTest, LeavesAbsentMembersOutAndWritesNonFiniteFloatsAsNull) {
  GoogleRequest request;
  EXPECT_EQ(record::write_text(request), R"({"contents":[]})");

  request.tools = std::vector<GoogleTool>{GoogleTool{}};
  request.tool_config = GoogleToolConfig{{"AUTO", std::nullopt}};
  GoogleGenerationConfig config;
  config.temperature = std::numeric_limits<float>::infinity();
  config.top_p = std::nanf("");
  config.thinking_config = GoogleThinkingConfig{std::nullopt, 0};
  request.settings.generation_config = config;
  request.settings.cached_content = "c";
  request.settings.extra = Json::parse(R"({"cached_content":"later","x":null})");
  EXPECT_EQ(record::write_text(request),
            R"({"contents":[],"tools":[{}],"tool_config":{"function_calling_config":{"mode":"AUTO"}},)"
            R"("generation_config":{"temperature":null,"top_p":null,"thinking_config":{"thinking_budget":0}},)"
            R"("cached_content":"later","x":null})");
  EXPECT_EQ(record::write_value(request).dump(),
            R"({"contents":[],"tools":[{}],"tool_config":{"function_calling_config":{"mode":"AUTO"}},)"
            R"("generation_config":{"temperature":null,"top_p":null,"thinking_config":{"thinking_budget":0}},)"
            R"("cached_content":"later","x":null})");
}

// Bodies and the message of their first failure ("read" when they read).
TEST(GeminiRequestTest, RefusalsComeInInputOrderWithSettingsLast) {
  struct Case {
    const char* json;
    std::string message;
  };
  const Case cases[] = {
      {R"({"contents":[]})", "read"},
      {R"({})", "missing field `contents`"},
      {R"({"contents":null})", "invalid type: null, expected a sequence"},
      {R"([])", "invalid type: sequence, expected struct GoogleGenerateContentRequest"},
      {R"("x")", "invalid type: string \"x\", expected struct GoogleGenerateContentRequest"},
      {R"({"tools":5,"generation_config":{"top_k":-1},"contents":[]})",
       "invalid type: integer `5`, expected a sequence"},
      {R"({"generation_config":{"top_k":-1}})", "missing field `contents`"},
      {R"({"generation_config":{"top_k":-1},"contents":[]})", "invalid value: integer `-1`, expected u32"},
      {R"({"contents":[],"tools":[{"googleSearch":{}}]})",
       "unknown field `googleSearch`, expected one of `function_declarations`, `google_search`, "
       "`google_search_retrieval`, `code_execution`, `url_context`"},
      {R"({"contents":[],"tools":[{"function_declarations":[{"name":"f"}]}]})", "missing field `parameters`"},
      {R"({"contents":[],"tools":[{"function_declarations":[{"parameters":{}}]}]})", "missing field `name`"},
      {R"({"contents":[],"tools":[{"function_declarations":[{"name":"f","parameters":{},"strict":true}]}]})",
       "unknown field `strict`, expected one of `name`, `description`, `parameters`"},
      {R"({"contents":[],"tools":[[null]]})", "invalid length 1, expected struct GoogleTool with 5 elements"},
      {R"({"contents":[],"tool_config":{"function_calling_config":{"mode":1}}})",
       "invalid type: integer `1`, expected a string"},
      {R"({"contents":[],"tool_config":{"function_calling_config":{}}})", "missing field `mode`"},
      {R"({"contents":[],"tool_config":{}})", "missing field `function_calling_config`"},
      {R"({"contents":[],"tool_config":{"function_calling_config":null}})",
       "invalid type: null, expected struct GoogleFunctionCallingConfig"},
      {R"({"contents":[],"tool_config":[["m"]]})",
       "invalid length 1, expected struct GoogleFunctionCallingConfig with 2 elements"},
      {R"({"contents":[],"tool_config":[]})", "invalid length 0, expected struct GoogleToolConfig with 1 element"},
      {R"({"contents":[],"generation_config":[]})", "invalid type: sequence, expected struct GoogleGenerationConfig"},
      {R"({"contents":[],"generation_config":{"top_k":40.0}})", "invalid type: floating point `40.0`, expected u32"},
      {R"({"contents":[],"generation_config":{"max_output_tokens":4294967296}})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"contents":[],"generation_config":{"temperature":"0.5"}})", "invalid type: string \"0.5\", expected f32"},
      {R"({"contents":[],"generation_config":{"seed":9223372036854775808}})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"contents":[],"generation_config":{"thinking_config":{"thinking_budget":3000000000}}})",
       "invalid value: integer `3000000000`, expected i32"},
      {R"({"contents":[],"generation_config":{"thinking_config":{"includeThoughts":true}}})",
       "unknown field `includeThoughts`, expected `include_thoughts` or `thinking_budget`"},
      {R"({"contents":[],"generation_config":{"thinking_config":[true]}})",
       "invalid length 1, expected struct GoogleThinkingConfig with 2 elements"},
      {R"({"contents":[],"generation_config":{"stop_sequences":"END"}})",
       "invalid type: string \"END\", expected a sequence"},
      {R"({"contents":[],"generation_config":{"stop_sequences":["a",1]}})",
       "invalid type: integer `1`, expected a string"},
      {R"({"contents":[],"safety_settings":[{"category":"c"}]})", "missing field `threshold`"},
      {R"({"contents":[],"safety_settings":[{}]})", "missing field `category`"},
      {R"({"contents":[],"safety_settings":[{"category":"c","threshold":"t","mode":"m"}]})",
       "unknown field `mode`, expected `category` or `threshold`"},
      {R"({"contents":[],"safety_settings":["c"]})", "invalid type: string \"c\", expected struct GoogleSafetySetting"},
      {R"({"contents":[],"labels":["a"]})", "invalid type: sequence, expected a map"},
      {R"({"contents":[],"cached_content":7})", "invalid type: integer `7`, expected a string"},
  };
  for (const auto& c : cases) {
    for (const auto input : kInputs) {
      SCOPED_TRACE(std::string(c.json) + " from " + name_of(input));
      EXPECT_EQ(message_of<GoogleRequest>(input, c.json), c.message);
    }
  }
}

TEST(GeminiRequestTest, SurplusItemsAreToldByTheInputInUse) {
  for (const auto input : kInputs) {
    SCOPED_TRACE(name_of(input));
    EXPECT_EQ(message_of<GoogleRequest>(input, R"({"contents":[],"tools":[[null,null,null,null,{},null]]})"),
              surplus(input, 6, 5));
    // Settings are read from buffered members whatever the input, so their
    // surplus message is always the buffered one.
    EXPECT_EQ(
        message_of<GoogleRequest>(input, R"({"contents":[],"generation_config":{"thinking_config":[true,1024,0]}})"),
        "invalid length 3, expected 2 elements in sequence");
  }
  EXPECT_EQ(
      message_of<GoogleGenerateSettings>(Input::Parsed, R"({"generation_config":{"thinking_config":[true,1,0]}})"),
      "invalid length 3, expected fewer elements in array");
}

TEST(GeminiRequestTest, UnmodelledMembersLandInExtraInInputOrder) {
  const auto request = read_as<GoogleRequest>(
      Input::Text,
      R"({"contents":[],"model":"m","systemInstruction":{"role":"s","parts":[]},"temperature":0.2,"x":null,)"
      R"("generation_config":{"temperature":1,"maxOutputTokens":5},"tools":[{"google_search":{}}],)"
      R"("system_instruction":null,"tool_config":null})");
  EXPECT_FALSE(request.system_instruction);
  EXPECT_FALSE(request.tool_config);
  EXPECT_EQ(request.model, "m");
  EXPECT_EQ(request.settings.extra.dump(),
            R"({"systemInstruction":{"role":"s","parts":[]},"temperature":0.2,"x":null})");
  EXPECT_EQ(request.settings.generation_config->temperature, 1.0f);
  EXPECT_FALSE(request.settings.generation_config->max_output_tokens);
  EXPECT_EQ(request.settings.generation_config->extra.dump(), R"({"maxOutputTokens":5})");
  EXPECT_EQ((*request.tools)[0].google_search, Json::object());
}

TEST(GeminiRequestTest, ReadsThirtyThousandTurnsInOrder) {
  std::string text = R"({"contents":[)";
  for (int i = 0; i < 30000; ++i) {
    if (i > 0) text += ',';
    text += R"({"role":"r)" + std::to_string(i) + R"(","parts":[{"text":"t"}]})";
  }
  text += "]}";
  for (const auto input : kInputs) {
    const auto request = read_as<GoogleRequest>(input, text);
    ASSERT_EQ(request.contents.size(), 30000u);
    EXPECT_EQ(request.contents.front().role, "r0");
    EXPECT_EQ(request.contents[17000].role, "r17000");
    EXPECT_EQ(request.contents.back().role, "r29999");
    EXPECT_TRUE(record::write_text(request) == text);
  }
}

}  // namespace
}  // namespace velk::drune
