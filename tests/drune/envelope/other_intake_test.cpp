// Anthropic, Google, embedding and kuv requests and the message builders'
// blocks and parts handed in from Python: what each document gives on the
// value path (the envelope's `provider` first) and on the buffered path
// (`body` first).

#include <gtest/gtest.h>

#include <string>

#include "drune/anthropic/content_blocks.hpp"
#include "drune/google/content.hpp"
#include "intake_support.hpp"

namespace velk::drune {
namespace {

using intake_testing::builder_piece_outcome;
using intake_testing::expect_intake;
using intake_testing::intake_outcome;
using intake_testing::intake_written_body;

constexpr std::string_view kAnthropic = "anthropic_message";
constexpr std::string_view kGemini = "gemini_generate_content";

std::string intake_anthropic_with(std::string_view members) {
  return R"({"model":"m","max_tokens":8,"messages":[],)" + std::string(members) + "}";
}
std::string intake_anthropic_message(std::string_view message) {
  return R"({"model":"m","max_tokens":8,"messages":[)" + std::string(message) + "]}";
}
std::string intake_anthropic_block(std::string_view block) {
  return intake_anthropic_message(R"({"role":"user","content":[)" + std::string(block) + "]}");
}
std::string intake_gemini_with(std::string_view members) { return R"({"contents":[],)" + std::string(members) + "}"; }
std::string intake_gemini_part(std::string_view part) {
  return R"({"contents":[{"role":"user","parts":[)" + std::string(part) + "]}]}";
}

TEST(OtherIntake, EnvelopeChoosesTheReadingPath) {
  const std::string body = R"({"model":"m","max_tokens":8,"messages":[]})";
  EXPECT_EQ(intake_outcome(kAnthropic, body, false), "read");
  EXPECT_EQ(intake_outcome(kAnthropic, body, true), "read");
  expect_intake(kAnthropic,
                {
                    {R"("text")", "invalid type: string \"text\", expected struct AnthropicMessagesRequest"},
                });
}

TEST(OtherIntake, AnthropicRequest) {
  const std::string untagged_system = "data did not match any variant of untagged enum AnthropicSystem";
  expect_intake(
      kAnthropic,
      {
          {R"({"model":"m","messages":[]})", "missing field `max_tokens`"},
          {"{}", "missing field `model`"},
          {R"({"model":"m","max_tokens":"x"})", "missing field `messages`"},
          {R"({"Model":"m","max_tokens":8,"messages":[]})", "missing field `model`"},
          {R"({"model":"m","max_tokens":8,"messages":null})", "invalid type: null, expected a sequence"},
          {intake_anthropic_message(R"({"role":"user","content":"hi"})"),
           "invalid type: string \"hi\", expected a sequence"},
          {intake_anthropic_message(R"({"role":"system","content":[]})"), "read"},
          {intake_anthropic_message(R"({"role":"user","content":[],"name":"n"})"),
           "unknown field `name`, expected `role` or `content`"},
          {intake_anthropic_message(R"(["user",[]])"), "read"},
          {intake_anthropic_message(R"(["user"])"),
           "invalid length 1, expected struct AnthropicMessage with 2 elements"},
          {intake_anthropic_message(R"(["user",[],1])"), "invalid length 3, expected fewer elements in array",
           "invalid length 3, expected 2 elements in sequence"},
          {intake_anthropic_with(R"("system":"")"), "read"},
          {intake_anthropic_with(R"("system":[])"), "read"},
          {intake_anthropic_with(R"("system":5)"), untagged_system},
          {intake_anthropic_with(R"("system":null)"), "read"},
          {intake_anthropic_with(R"("system":[{"type":"text","text":"a","extra":1}])"), untagged_system},
          {intake_anthropic_with(R"("system":[{"type":0,"text":"a"}])"), "read"},
          {intake_anthropic_with(R"("tool_choice":"any")"), "read"},
          {intake_anthropic_with(R"("tool_choice":{"shape":[1]})"), "read"},
          {intake_anthropic_with(R"("temperature":null,"thinking":{"type":"enabled"},"foo":1)"), "read"},
          {intake_anthropic_with(R"("temperature":"0.5")"), "invalid type: string \"0.5\", expected f32"},
          {R"({"model":"m","max_tokens":4294967295,"messages":[]})", "read"},
          {R"({"model":"m","max_tokens":4294967296,"messages":[]})",
           "invalid value: integer `4294967296`, expected u32"},
          {R"({"model":"m","max_tokens":-1,"messages":[]})", "invalid value: integer `-1`, expected u32"},
          {intake_anthropic_with(R"("thinking":{"type":"enabled","budget_tokens":1,"x":1})"),
           "unknown field `x`, expected `type` or `budget_tokens`"},
          {intake_anthropic_with(R"("tools":[{"name":"t","input_schema":null}])"), "read"},
          {intake_anthropic_with(R"("tools":[{"name":"t"}])"), "missing field `input_schema`"},
          {intake_anthropic_with(R"("tools":[{"description":"d"}])"), "missing field `name`"},
          {intake_anthropic_with(R"("tools":[{"name":"t","input_schema":{},"strict":true}])"),
           "unknown field `strict`, expected one of `name`, `description`, `input_schema`, `cache_control`, `type`, "
           "`display_width_px`, `display_height_px`, `display_number`"},
          {intake_anthropic_with(R"("tools":[["t"]])"),
           "invalid length 1, expected struct AnthropicTool with 8 elements"},
          {intake_anthropic_with(R"("tools":[["t",null,{}]])"), "read"},
          {intake_anthropic_with(
               R"("tools":[{"name":"t","input_schema":{},"cache_control":{"type":"e","ttl":"1h","x":1}}])"),
           "unknown field `x`, expected `type` or `ttl`"},
          {intake_anthropic_with(
               R"("output_config":{"format":{"type":"json_schema","schema":{},"x":1},"effort":"low"})"),
           "read"},
          {intake_anthropic_with(R"("output_config":{"format":{"type":"json","schema":{}}})"),
           "unknown variant `json`, expected `json_schema`"},
          {intake_anthropic_with(R"("output_config":{"format":{"type":0,"schema":{}}})"),
           "invalid type: integer `0`, expected variant identifier", "read"},
      });
  EXPECT_EQ(intake_written_body(kAnthropic, intake_anthropic_with(R"("vendor_b":[1],"temperature":1,"vendor_a":null)")),
            R"({"model":"m","messages":[],"max_tokens":8,"temperature":1.0,"vendor_b":[1],"vendor_a":null})");
}

TEST(OtherIntake, AnthropicContentBlocks) {
  const std::string tags =
      "one of `text`, `image`, `document`, `thinking`, `redacted_thinking`, `tool_use`, `tool_result`";
  const std::string untagged_result = "data did not match any variant of untagged enum AnthropicToolResultContent";
  expect_intake(
      kAnthropic,
      {
          {intake_anthropic_block(R"({"text":"a","type":"text"})"), "read"},
          {intake_anthropic_block(R"(["text","a"])"), "read"},
          {intake_anthropic_block(R"(["text"])"),
           "invalid length 0, expected struct variant AnthropicContentBlock::Text with 3 elements"},
          {intake_anthropic_block(R"(["thinking","t"])"),
           "invalid length 1, expected struct variant AnthropicContentBlock::Thinking with 2 elements"},
          {intake_anthropic_block(R"(["text","a",null,null,1])"), "invalid length 4, expected 3 elements in sequence"},
          {intake_anthropic_block(R"({"type":"text"})"), "missing field `text`"},
          {intake_anthropic_block(R"({"text":"a"})"), "missing field `type`"},
          {intake_anthropic_block(R"({"type":"Text","text":"a"})"), "unknown variant `Text`, expected " + tags},
          {intake_anthropic_block(R"({"type":0,"text":"a"})"), "invalid type: integer `0`, expected variant identifier",
           "read"},
          {intake_anthropic_block(R"({"type":7,"text":"a"})"), "invalid type: integer `7`, expected variant identifier",
           "invalid value: integer `7`, expected variant index 0 <= i < 7"},
          {intake_anthropic_block(R"({"type":"image","source":{"type":"url","url":"u"},"text":"dropped"})"), "read"},
          {intake_anthropic_block(R"({"type":"document","source":{"type":"url","url":"u"},"citations":null})"), "read"},
          {intake_anthropic_block(R"({"type":"thinking","thinking":"t"})"), "missing field `signature`"},
          {intake_anthropic_block(R"({"type":"tool_use","id":"1","name":"n","input":null})"), "read"},
          {intake_anthropic_block(R"({"type":"tool_use","id":"1","name":"n"})"), "missing field `input`"},
          {intake_anthropic_block(R"({"type":"tool_result","tool_use_id":"1","content":"x"})"), "read"},
          {intake_anthropic_block(R"({"type":"tool_result","tool_use_id":"1","content":[{"type":0,"text":"a"}]})"),
           "read"},
          {intake_anthropic_block(R"({"type":"tool_result","tool_use_id":"1","content":[{"type":7,"text":"a"}]})"),
           untagged_result},
          {intake_anthropic_block(R"({"type":"tool_result","tool_use_id":"1","content":5})"), untagged_result},
          {intake_anthropic_block(R"({"type":"tool_result","tool_use_id":"1","content":null})"), untagged_result},
          {intake_anthropic_block(R"({"type":"tool_result","tool_use_id":"1"})"), "missing field `content`"},
          {intake_anthropic_message(R"({"role":"user","content":{}})"), "invalid type: map, expected a sequence"},
          {intake_anthropic_block(R"("a")"),
           "invalid type: string \"a\", expected internally tagged enum AnthropicContentBlock"},
      });
  EXPECT_EQ(builder_piece_outcome<AnthropicContentBlock>(R"({"type":0,"text":"a"})"),
            "invalid type: integer `0`, expected variant identifier");
}

TEST(OtherIntake, AnthropicSourcesAndCitations) {
  const auto image = [](std::string_view source) {
    return intake_anthropic_block(R"({"type":"image","source":)" + std::string(source) + "}");
  };
  const auto document = [](std::string_view source) {
    return intake_anthropic_block(R"({"type":"document","source":)" + std::string(source) + "}");
  };
  const auto cited = [](std::string_view citation) {
    return intake_anthropic_block(R"({"type":"text","text":"a","citations":[)" + std::string(citation) + "]}");
  };
  const std::string citation_tags =
      "one of `char_location`, `page_location`, `content_block_location`, "
      "`web_search_result_location`, `search_result_location`";
  expect_intake(
      kAnthropic,
      {
          {image(R"({"media_type":"image/png","data":"AA==","type":"base64"})"), "read"},
          {image(R"({"type":"BASE64"})"), "unknown variant `BASE64`, expected one of `base64`, `url`, `file_id`"},
          {image(R"({"type":"url","url":"u","alt":"x"})"), "unknown field `alt`, expected `url`"},
          // A block's body is buffered on both paths, and with it its source.
          {image(R"({"type":1,"url":"u"})"), "read"},
          {image(R"({"type":3,"url":"u"})"), "invalid value: integer `3`, expected variant index 0 <= i < 3"},
          {document(R"({"type":3,"data":"x","media_type":"text/plain"})"), "read"},
          {document(R"({"type":5})"), "invalid value: integer `5`, expected variant index 0 <= i < 5"},
          {image(R"({"type":"text","data":"x","media_type":"text/plain"})"),
           "unknown variant `text`, expected one of `base64`, `url`, `file_id`"},
          {document(R"({"type":"text","data":"x","media_type":"text/plain"})"), "read"},
          {document(R"({"type":"text","media_type":"text/plain"})"), "missing field `data`"},
          {document(R"({"type":"content","content":"x"})"), "invalid type: string \"x\", expected a sequence"},
          {document(R"({"type":"content","content":[]})"), "read"},
          {document(R"(["url","u"])"), "read"},
          {document(R"(["url"])"),
           "invalid length 0, expected struct variant AnthropicDocumentSource::Url with 1 element"},
          {image(R"(["url"])"), "invalid length 0, expected struct variant AnthropicImageSource::Url with 1 element"},
          {image(R"("u")"), "invalid type: string \"u\", expected internally tagged enum AnthropicImageSource"},
          {intake_anthropic_block(R"({"type":"document","source":["url","u"],"citations":{"enabled":true,"x":1}})"),
           "unknown field `x`, expected `enabled`"},
          {intake_anthropic_block(R"({"type":"document","source":["url","u"],"citations":{}})"),
           "missing field `enabled`"},
          {intake_anthropic_block(R"({"type":"document","source":["url","u"],"citations":[true]})"), "read"},
          {intake_anthropic_block(R"({"type":"document","source":["url","u"],"citations":[true,false]})"),
           "invalid length 2, expected 1 element in sequence"},
          {cited(
               R"({"type":"char_location","cited_text":"c","document_index":0,"start_char_index":0,"end_char_index":12,)"
               R"("whatever":{"a":1}})"),
           "read"},
          {cited(R"({"type":"page_location","cited_text":"c","document_index":0,"start_page_number":1})"),
           "missing field `end_page_number`"},
          {cited(R"({"type":"page_location","document_index":0,"start_page_number":1})"), "missing field `cited_text`"},
          {cited(
               R"({"type":"char_location","cited_text":"c","document_index":-1,"start_char_index":0,"end_char_index":1})"),
           "invalid value: integer `-1`, expected u32"},
          {cited(
               R"({"type":"char_location","cited_text":"c","document_index":2.0,"start_char_index":0,"end_char_index":1})"),
           "invalid type: floating point `2.0`, expected u32"},
          {cited(R"({"type":"web_search_result_location","cited_text":"c","url":"u"})"), "read"},
          {cited(R"(["search_result_location","c","s",null,0,1,2])"), "read"},
          {cited(R"(["search_result_location","c","s",null,0,1])"),
           "invalid length 5, expected struct variant AnthropicCitationV1::SearchResultLocation with 6 elements"},
          {cited(R"(["web_search_result_location","c",null,"u"])"),
           "invalid length 3, expected struct variant AnthropicCitationV1::WebSearchResultLocation with 4 elements"},
          {cited(R"({"type":3,"cited_text":"c","url":"u"})"), "read"},
          {cited(R"({"type":5,"cited_text":"c"})"), "invalid value: integer `5`, expected variant index 0 <= i < 5"},
          {cited(R"({"type":"CHAR_LOCATION"})"), "unknown variant `CHAR_LOCATION`, expected " + citation_tags},
          {intake_anthropic_block(R"({"type":"text","text":"a","citations":{}})"),
           "invalid type: map, expected a sequence"},
          {cited(R"({"type":"web_search_result_location","cited_text":"c","url":"u"},null)"),
           "invalid type: null, expected internally tagged enum AnthropicCitationV1"},
      });
}

TEST(OtherIntake, GoogleRequest) {
  expect_intake(
      kGemini,
      {
          {R"({"contents":[]})", "read"},
          {R"({"labels":5})", "missing field `contents`"},
          {R"({"contents":null})", "invalid type: null, expected a sequence"},
          {R"({"contents":[{"parts":[]}]})", "missing field `role`"},
          {intake_gemini_with(R"("system_instruction":{"parts":[]})"), "missing field `role`"},
          {R"({"contents":[{"role":"anyone","parts":[]}]})", "read"},
          {R"({"contents":[{"role":"user","parts":[],"text":"x"}]})",
           "unknown field `text`, expected `role` or `parts`"},
          {intake_gemini_with(R"("tools":[{"google_search":{}},{}])"), "read"},
          {intake_gemini_with(R"("tools":[{"googleSearch":{}}])"),
           "unknown field `googleSearch`, expected one of `function_declarations`, `google_search`, "
           "`google_search_retrieval`, `code_execution`, `url_context`"},
          {intake_gemini_with(R"("tools":[{"function_declarations":[{"name":"f"}]}])"), "missing field `parameters`"},
          {intake_gemini_with(R"("tools":[{"function_declarations":[{"name":"f","parameters":null}]}])"), "read"},
          {intake_gemini_with(R"("tools":[[null,{},{},{},{}]])"), "read"},
          {intake_gemini_with(R"("tools":[[null,{},{},{}]])"),
           "invalid length 4, expected struct GoogleTool with 5 elements"},
          {intake_gemini_with(R"("tool_config":{})"), "missing field `function_calling_config`"},
          {intake_gemini_with(R"("tool_config":{"function_calling_config":{"mode":"whatever"}})"), "read"},
          {intake_gemini_with(R"("tool_config":[{"mode":"AUTO"}])"), "read"},
          {intake_gemini_with(R"("tool_config":[])"),
           "invalid length 0, expected struct GoogleToolConfig with 1 element"},
          {intake_gemini_with(R"("tool_config":[{"mode":"AUTO"},1])"),
           "invalid length 2, expected fewer elements in array", "invalid length 2, expected 1 element in sequence"},
          {intake_gemini_with(
               R"("tool_config":{"function_calling_config":{"mode":"ANY","allowed_function_names":"f"}})"),
           "invalid type: string \"f\", expected a sequence"},
          {intake_gemini_with(R"("safety_settings":[{"category":"c"}])"), "missing field `threshold`"},
          {intake_gemini_with(R"("cached_content":5)"), "invalid type: integer `5`, expected a string"},
          {intake_gemini_with(R"("labels":[])"), "invalid type: sequence, expected a map"},
          {intake_gemini_with(R"("labels":{"a":1,"b":{"c":2}})"), "read"},
      });
  EXPECT_EQ(intake_written_body(kGemini, intake_gemini_with(R"("temperature":1,"generationConfig":{},"z":null)")),
            R"({"contents":[],"temperature":1,"generationConfig":{},"z":null})");
}

TEST(OtherIntake, GoogleParts) {
  const std::string untagged = "data did not match any variant of untagged enum GooglePart";
  const struct {
    std::string part;
    std::string written;  // the part written back, or the failure
  } cases[] = {
      {R"({"text":"a"})", R"([{"text":"a"}])"},
      {R"({"thought":false,"text":"a"})", R"([{"thought":false,"text":"a"}])"},
      {R"({"thought":"yes","text":"a"})", R"([{"text":"a"}])"},
      {R"({"thought":true})", untagged},
      {R"({"text":"a","inline_data":{"mime_type":"m","data":"d"}})", R"([{"text":"a"}])"},
      {R"({"inlineData":{"mimeType":"m","data":"d"}})", R"([{"inline_data":{"mime_type":"m","data":"d"}}])"},
      {R"({"inline_data":["m","d"]})", R"([{"inline_data":{"mime_type":"m","data":"d"}}])"},
      {R"({"inline_data":{"mime_type":"m","data":"d","x":1}})", untagged},
      {R"({"fileData":{"mime_type":"m","fileUri":"u"}})", R"([{"file_data":{"mime_type":"m","file_uri":"u"}}])"},
      {R"({"function_call":{"name":"f","args":{},"id":"x"}})", R"([{"function_call":{"name":"f","args":{}}}])"},
      {R"({"function_call":{"name":"f"}})", untagged},
      {R"({"function_call":{"name":"f","args":null}})", R"([{"function_call":{"name":"f","args":null}}])"},
      {R"({"function_response":{"name":"f","response":{},"id":"x"}})", untagged},
      {R"({"function_call":{"name":"f","args":{}},"functionCall":{"name":"f","args":{}}})", untagged},
      {R"({"text":"a","other":1})", R"([{"text":"a"}])"},
      {"{}", untagged},
      {"[]", untagged},
      {R"("a")", untagged},
  };
  for (const auto& item : cases) {
    const std::string outcome = builder_piece_outcome<GooglePart>(item.part);
    if (outcome == "read") {
      EXPECT_EQ(intake_written_body(kGemini, intake_gemini_part(item.part)),
                R"({"contents":[{"role":"user","parts":)" + item.written + "}]}")
          << item.part;
    } else {
      EXPECT_EQ(outcome, item.written) << item.part;
      EXPECT_EQ(intake_outcome(kGemini, intake_gemini_part(item.part), false), item.written) << item.part;
    }
  }
}

TEST(OtherIntake, GoogleGenerationConfig) {
  const auto config = [](std::string_view members) {
    return intake_gemini_with(R"("generation_config":{)" + std::string(members) + "}");
  };
  expect_intake(kGemini, {
                             {config(""), "read"},
                             {config(R"("temperature":"1")"), "invalid type: string \"1\", expected f32"},
                             {config(R"("top_k":40.0)"), "invalid type: floating point `40.0`, expected u32"},
                             {config(R"("top_k":-1)"), "invalid value: integer `-1`, expected u32"},
                             {config(R"("top_k":4294967295,"seed":-3)"), "read"},
                             {config(R"("response_schema":null,"stop_sequences":[])"), "read"},
                             {config(R"("stop_sequences":"x")"), "invalid type: string \"x\", expected a sequence"},
                             {config(R"("thinking_config":{"thinking_budget":-1})"), "read"},
                             {config(R"("thinking_config":{"thinkingBudget":1})"),
                              "unknown field `thinkingBudget`, expected `include_thoughts` or `thinking_budget`"},
                             {config(R"("thinking_config":[true,5])"), "read"},
                             {config(R"("thinking_config":[true])"),
                              "invalid length 1, expected struct GoogleThinkingConfig with 2 elements"},
                             {intake_gemini_with(R"("generation_config":[])"),
                              "invalid type: sequence, expected struct GoogleGenerationConfig"},
                         });
  EXPECT_EQ(intake_written_body(kGemini, config(R"("maxOutputTokens":5,"temperature":1,"b":1,"a":2)")),
            R"({"contents":[],"generation_config":{"temperature":1.0,"maxOutputTokens":5,"b":1,"a":2}})");
}

TEST(OtherIntake, EmbeddingBodies) {
  const std::string untagged_input = "data did not match any variant of untagged enum OpenAiEmbeddingsInput";
  const auto openai = [](std::string_view input) { return R"({"model":"m","input":)" + std::string(input) + "}"; };
  expect_intake("open_ai_embeddings", {
                                          {openai(R"("a")"), "read"},
                                          {openai("[]"), "read"},
                                          {openai(R"(["a","b"])"), "read"},
                                          {openai("[1,4294967295]"), "read"},
                                          {openai("[[]]"), "read"},
                                          {openai("[[1,2],[3]]"), "read"},
                                          {openai("null"), untagged_input},
                                          {openai("{}"), untagged_input},
                                          {openai(R"(["a",1])"), untagged_input},
                                          {openai("[1.5]"), untagged_input},
                                          {openai("[-1]"), untagged_input},
                                          {openai("[4294967296]"), untagged_input},
                                          {openai(R"([["a"]])"), untagged_input},
                                      });
  const auto batch = [](std::string_view request) { return R"({"requests":[)" + std::string(request) + "]}"; };
  expect_intake(
      "google_batch_embed",
      {
          {batch(R"({"model":"m","content":{"parts":[]}})"), "read"},
          {batch(R"({"model":"m","content":{"parts":[]},"task_type":null,"title":null,"output_dimensionality":null})"),
           "read"},
          {batch("{}"), "missing field `model`"},
          {batch(R"({"model":"m","content":{"parts":[]},"taskType":"x"})"),
           "unknown field `taskType`, expected one of `model`, `content`, `task_type`, `title`, `output_dimensionality`"},
          {batch(R"(["m",{"parts":[]}])"), "invalid length 2, expected struct GoogleEmbedRequest with 5 elements"},
          {batch(R"(["m",{"parts":[]},null,null,null])"), "read"},
          {R"({"requests":[]})", "read"},
          {R"({"requests":{}})", "invalid type: map, expected a sequence"},
      });
  const auto vertex = [](std::string_view members) {
    return R"({"instances":[{"content":"c"}])" + std::string(members) + "}";
  };
  expect_intake(
      "vertex_predict",
      {
          {vertex(""), "read"},
          {R"({"instances":[{"content":{"parts":[]}}]})", "invalid type: map, expected a string"},
          {vertex(R"(,"parameters":null)"), "read"},
          {vertex(R"(,"parameters":{"x":[1]})"), "read"},
          {vertex(R"(,"parameters":{"auto_truncate":"yes"})"), "invalid type: string \"yes\", expected a boolean"},
          {vertex(R"(,"parameters":{"output_dimensionality":0})"), "read"},
          {R"({"instances":[{"content":"c","task_type":""}]})", "read"},
      });
}

TEST(OtherIntake, KuvQuestions) {
  const auto kuv = [](std::string_view questions) {
    return R"({"model":"m","state":"s","questions":)" + std::string(questions) + "}";
  };
  expect_intake(
      "kuv_system_one",
      {
          {kuv(R"({"q":{"type":"noul","instructions":"i"}})"), "read"},
          {kuv(R"({"q":{"type":"noul","instructions":"i","criteria":{"true":"y"}}})"), "missing field `false`"},
          {kuv(R"({"q":{"type":"noul","instructions":"i","criteria":{"true":"y","false":"n","maybe":"m"}}})"),
           "unknown field `maybe`, expected `true` or `false`"},
          {kuv(R"({"q":{"type":"score","instructions":"i","criteria":[]}})"), "read"},
          {kuv(R"({"q":{"type":"score","instructions":"i","criteria":"c"}})"),
           "invalid type: string \"c\", expected a sequence"},
          {kuv(R"({"q":{"type":"Choice"}})"), "unknown variant `Choice`, expected one of `noul`, `choice`, `score`"},
          {kuv(R"({"q":{"instructions":"i"}})"), "missing field `type`"},
          {kuv(R"({"q":null})"), "invalid type: null, expected internally tagged enum KuvQuestion"},
          {kuv(R"({"q":{"type":"score","instructions":"i","criteria":[],"weight":1}})"),
           "unknown field `weight`, expected `instructions` or `criteria`"},
          {kuv(R"({"q":{"type":"bad","weight":1}})"),
           "unknown variant `bad`, expected one of `noul`, `choice`, `score`"},
          {kuv(R"({"q":["choice","Pick",{"a":"A"}]})"), "read"},
          {kuv(R"({"q":["noul","x"]})"), "read"},
          {kuv(R"({"q":["choice","x"]})"),
           "invalid length 1, expected struct variant KuvQuestion::Choice with 2 elements"},
          {kuv(R"({"q":["score","x",[],1]})"), "invalid length 3, expected 2 elements in sequence"},
          {kuv(R"({"q":{"type":1,"instructions":"i","criteria":{}}})"),
           "invalid type: integer `1`, expected variant identifier", "read"},
          {kuv(R"({"q":{"type":3}})"), "invalid type: integer `3`, expected variant identifier",
           "invalid value: integer `3`, expected variant index 0 <= i < 3"},
          {kuv("[]"), "invalid type: sequence, expected a map"},
          {kuv("{}"), "read"},
          {R"({"model":"m","state":"s","questions":{},"temperature":1})",
           "unknown field `temperature`, expected one of `model`, `state`, `questions`"},
          {R"({"model":"m","state":"s"})", "missing field `questions`"},
          {R"({"model":5,"state":"s","questions":{}})", "invalid type: integer `5`, expected a string"},
      });
  EXPECT_EQ(intake_written_body("kuv_system_one",
                                kuv(R"({"b":{"type":"choice","instructions":"i","criteria":{"y":"1","x":"2"}},)"
                                    R"("a":{"type":"score","instructions":"i","criteria":["z","y"]}})")),
            R"({"model":"m","state":"s","questions":{"a":{"type":"score","instructions":"i","criteria":["z","y"]},)"
            R"("b":{"type":"choice","instructions":"i","criteria":{"x":"2","y":"1"}}}})");
}

}  // namespace
}  // namespace velk::drune
