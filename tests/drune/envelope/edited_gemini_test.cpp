// An edited Gemini generateContent request read back on both routes: the
// head, its flattened settings and their extra members, contents and
// parts, tools, the tool configuration and the generation configuration.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "drune/google/generate_content_request.hpp"
#include "intake_support.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using intake_testing::expect_intake;
using intake_testing::intake_written_body;

constexpr std::string_view kEditedGemini = "gemini_generate_content";

std::string edited_gemini_with(std::string_view members) { return R"({"contents":[],)" + std::string(members) + "}"; }

std::string edited_gemini_value_outcome(const std::string& value) {
  return velk::testing::outcome_of([&] { read_google_content_value(Json::parse(value)); },
                                   velk::testing::Place::Dropped);
}

TEST(EditedGemini, HeadKeepsEveryOtherKeyInTheSettings) {
  expect_intake(kEditedGemini,
                {
                    {R"({"generation_config":5,"tools":[]})", "missing field `contents`"},
                    {R"({"contents":{}})", "invalid type: map, expected a sequence"},
                    {R"([[]])", "invalid type: sequence, expected struct GoogleGenerateContentRequest"},
                    {edited_gemini_with(R"("system_instruction":null,"tools":null,"tool_config":null)"), "read"},
                    {edited_gemini_with(R"("generation_config":"x")"),
                     "invalid type: string \"x\", expected struct GoogleGenerationConfig"},
                    {edited_gemini_with(R"("safety_settings":[{"category":"c","threshold":"t","method":"m"}])"),
                     "unknown field `method`, expected `category` or `threshold`"},
                    {edited_gemini_with(R"("safety_settings":[["c","t"]])"), "read"},
                    {edited_gemini_with(R"("safety_settings":[["c"]])"),
                     "invalid length 1, expected struct GoogleSafetySetting with 2 elements"},
                    {edited_gemini_with(R"("labels":{"team":"a","n":1})"), "read"},
                });
  // Keys the request does not name (camelCase spellings, generation knobs
  // at the top) are extra members of the settings, in the order given; the
  // model is the request's own and comes first.
  EXPECT_EQ(intake_written_body(kEditedGemini, R"({"systemInstruction":{"role":"system","parts":[]},"contents":[],)"
                                               R"("model":"g","temperature":0.5,"cached_content":"c"})"),
            R"({"model":"g","contents":[],"cached_content":"c","systemInstruction":{"role":"system","parts":[]},)"
            R"("temperature":0.5})");
  EXPECT_EQ(intake_written_body(kEditedGemini,
                                edited_gemini_with(R"("generation_config":{"top_k":3,"responseLogprobs":true})")),
            R"({"contents":[],"generation_config":{"top_k":3,"responseLogprobs":true}})");
}

TEST(EditedGemini, GenerationConfig) {
  const auto config = [](std::string_view members) {
    return edited_gemini_with(R"("generation_config":{)" + std::string(members) + "}");
  };
  expect_intake(
      kEditedGemini,
      {
          {config(R"("top_k":4294967296)"), "invalid value: integer `4294967296`, expected u32"},
          {config(R"("candidate_count":-2)"), "invalid value: integer `-2`, expected u32"},
          {config(R"("seed":-9223372036854775808,"response_modalities":["TEXT","anything"])"), "read"},
          {config(R"("seed":9223372036854775808)"), "invalid value: integer `9223372036854775808`, expected i64"},
          {config(R"("thinking_config":{"include_thoughts":"yes"})"),
           "invalid type: string \"yes\", expected a boolean"},
          {config(R"("thinking_config":{"thinking_budget":2147483648})"),
           "invalid value: integer `2147483648`, expected i32"},
          {config(R"("thinking_config":{"thinking_budget":-2147483648})"), "read"},
          {config(R"("thinking_config":null,"speech_config":{"voice":1},"response_schema":[1])"), "read"},
          // Generation settings are read from the members their request set
          // aside, buffered on both routes.
          {config(R"("thinking_config":[true,1,2])"), "invalid length 3, expected 2 elements in sequence"},
          {config(R"("thinking_config":"on")"), "invalid type: string \"on\", expected struct GoogleThinkingConfig"},
          // Single-precision knobs refuse what lies beyond their range.
          {config(R"("top_p":1e300)"), "invalid value: floating point `1e300`, expected f32"},
          {config(R"("presence_penalty":-1e39)"), "invalid value: floating point `-1e39`, expected f32"},
      });
  const auto request = read_google_generate_content_request_value(
      Json::parse(R"({"contents":[],"generation_config":{"temperature":1,"top_p":3.4028234e38}})"));
  const auto& knobs = *request.settings.generation_config;
  EXPECT_EQ(knobs.temperature, 1.0F);
  EXPECT_EQ(*knobs.top_p, std::numeric_limits<float>::max());
}

TEST(EditedGemini, ToolsAndToolConfig) {
  const std::string three = "one of `name`, `description`, `parameters`";
  expect_intake(
      kEditedGemini,
      {
          {edited_gemini_with(
               R"("tools":[{"function_declarations":[{"name":"f","description":null,"parameters":{}}]}])"),
           "read"},
          {edited_gemini_with(R"("tools":[{"function_declarations":[{"name":"f","parameters":{},"response":{}}]}])"),
           "unknown field `response`, expected " + three},
          {edited_gemini_with(R"("tools":[{"function_declarations":[{"parameters":{}}]}])"), "missing field `name`"},
          {edited_gemini_with(R"("tools":[{"function_declarations":[["f",null,null]]}])"), "read"},
          {edited_gemini_with(R"("tools":[{"function_declarations":[["f",null]]}])"),
           "invalid length 2, expected struct GoogleFunctionDeclaration with 3 elements"},
          {edited_gemini_with(R"("tools":[{"function_declarations":["f"]}])"),
           "invalid type: string \"f\", expected struct GoogleFunctionDeclaration"},
          {edited_gemini_with(R"("tools":[{"function_declarations":null,"google_search":null}])"), "read"},
          {edited_gemini_with(R"("tools":[{"functionDeclarations":[]}])"),
           "unknown field `functionDeclarations`, expected one of `function_declarations`, `google_search`, "
           "`google_search_retrieval`, `code_execution`, `url_context`"},
          {edited_gemini_with(R"("tools":[1])"), "invalid type: integer `1`, expected struct GoogleTool"},
          {edited_gemini_with(R"("tools":[[null,{},{},{},{},{}]])"),
           "invalid length 6, expected fewer elements in array", "invalid length 6, expected 5 elements in sequence"},
          {edited_gemini_with(R"("tool_config":{"function_calling_config":{"mode":"AUTO"},"x":1})"),
           "unknown field `x`, expected `function_calling_config`"},
          {edited_gemini_with(R"("tool_config":{"function_calling_config":null})"),
           "invalid type: null, expected struct GoogleFunctionCallingConfig"},
          {edited_gemini_with(R"("tool_config":{"function_calling_config":{"mode":null}})"),
           "invalid type: null, expected a string"},
          {edited_gemini_with(R"("tool_config":{"function_calling_config":{"mode":"any","allowedFunctionNames":[]}})"),
           "unknown field `allowedFunctionNames`, expected `mode` or `allowed_function_names`"},
          {edited_gemini_with(R"("tool_config":{"function_calling_config":["ANY",["f"]]})"), "read"},
          {edited_gemini_with(R"("tool_config":{"function_calling_config":["ANY"]})"),
           "invalid length 1, expected struct GoogleFunctionCallingConfig with 2 elements"},
          {edited_gemini_with(
               R"("tool_config":{"function_calling_config":{"mode":"ANY","allowed_function_names":[1]}})"),
           "invalid type: integer `1`, expected a string"},
          {edited_gemini_with(R"("tool_config":"AUTO")"),
           "invalid type: string \"AUTO\", expected struct GoogleToolConfig"},
      });
  // A tool member given an empty object keeps it; null leaves it out.
  EXPECT_EQ(
      intake_written_body(kEditedGemini, edited_gemini_with(R"("tools":[{"google_search":{},"url_context":null}])")),
      R"({"contents":[],"tools":[{"google_search":{}}]})");
  EXPECT_EQ(
      intake_written_body(
          kEditedGemini, edited_gemini_with(R"("tools":[{"function_declarations":[{"name":"f","parameters":null}]}])")),
      R"({"contents":[],"tools":[{"function_declarations":[{"name":"f","parameters":null}]}]})");
}

TEST(EditedGemini, ContentsAndParts) {
  const std::string untagged = "data did not match any variant of untagged enum GooglePart";
  const auto part = [](std::string_view item) {
    return R"({"contents":[{"role":"user","parts":[)" + std::string(item) + "]}]}";
  };
  expect_intake(kEditedGemini,
                {
                    {R"({"contents":[["user",[{"text":"a"}]]]})", "read"},
                    {R"({"contents":[["user"]]})", "invalid length 1, expected struct GoogleContent with 2 elements"},
                    {R"({"contents":[null]})", "invalid type: null, expected struct GoogleContent"},
                    {R"({"contents":[{"role":"user"}]})", "missing field `parts`"},
                    {R"({"contents":[{"role":"user","parts":{}}]})", "invalid type: map, expected a sequence"},
                    {part(R"({"inline_data":{"mime_type":"a","mimeType":"b","data":"d"}})"), untagged},
                    {part(R"({"inlineData":{"mimeType":"m","data":"d","extra":1}})"), untagged},
                    {part(R"({"executableCode":{"language":"PYTHON","code":"1"}})"), "read"},
                    {part(R"({"executable_code":{"language":"PYTHON"}})"), untagged},
                    {part(R"({"code_execution_result":{"outcome":"OK","output":"1"}})"), "read"},
                    {part(R"({"codeExecutionResult":{"outcome":"OK","output":"1","x":1}})"), untagged},
                    {part(R"({"function_response":{"name":"f","response":null}})"), "read"},
                    {part(R"({"file_data":["m","u"]})"), "read"},
                    {part("7"), untagged},
                    {part(R"(["a"])"), untagged},
                });
}

TEST(EditedGemini, ContentReaderOfOneValue) {
  const GoogleContent content = read_google_content_value(Json::parse(R"({"parts":[{"text":"a"}],"role":"model"})"));
  EXPECT_EQ(content.role, "model");
  ASSERT_EQ(content.parts.size(), 1U);
  EXPECT_EQ(read_google_content_value(Json::parse(R"(["model",[{"text":"a"}]])")), content);
  const struct {
    std::string value;
    std::string outcome;
  } cases[] = {
      {R"({"parts":[]})", "missing field `role`"},
      {"{}", "missing field `role`"},
      {R"({"role":"model","parts":[],"finishReason":"STOP"})",
       "unknown field `finishReason`, expected `role` or `parts`"},
      {R"(["model",[],1])", "invalid length 3, expected fewer elements in array"},
      {"null", "invalid type: null, expected struct GoogleContent"},
      {R"({"role":"model","parts":[{"thought":true}]})", "data did not match any variant of untagged enum GooglePart"},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(edited_gemini_value_outcome(item.value), item.outcome) << item.value;
  }
}

}  // namespace
}  // namespace velk::drune
