// Writing OpenAI bodies: what is left out, what is written as null, the two
// number forms of single-precision settings, and `extra` entries.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drune/openai/chat_request.hpp"
#include "drune/openai/responses_request.hpp"

namespace velk::drune {
namespace {

using record::write_text;
using record::write_value;

OpenAiChatRequest bare_chat() {
  OpenAiChatRequest request;
  request.model = "m";
  return request;
}

OpenAiResponsesRequest bare_responses() {
  OpenAiResponsesRequest request;
  request.model = "m";
  request.input = std::vector<OpenAiResponseItem>{};
  return request;
}

TEST(OpenAiWriting, ChatLeavesOutOnlyAbsentMembers) {
  auto request = bare_chat();
  EXPECT_EQ(write_text(request), R"({"model":"m","messages":[]})");

  OpenAiChatMessage only_role;
  only_role.role = "";
  OpenAiChatMessage empties;
  empties.role = "assistant";
  empties.content = OpenAiMessageContent(std::vector<OpenAiContentPart>{OpenAiFileContentPart{}});
  empties.name = "";
  empties.tool_calls = std::vector<OpenAiToolCall>{};
  empties.tool_call_id = "";
  empties.refusal = "";
  request.messages = {only_role, empties};
  request.stream = false;
  request.stream_options = OpenAiStreamOptions{std::nullopt, true};
  request.tools = std::vector<OpenAiTool>{};
  request.tool_choice = OpenAiChatToolChoice(OpenAiToolChoiceMode::None);
  request.parallel_tool_calls = false;
  request.settings.max_tokens = 0;
  request.settings.stop = OpenAiStop(std::vector<std::string>{"x"});
  request.settings.modalities = std::vector<OpenAiModality>{};
  request.settings.logit_bias = Json::object();
  request.settings.store = false;
  request.settings.audio = OpenAiChatAudio{OpenAiVoice(OpenAiBuiltInVoice::Cedar), OpenAiAudioFormat::Opus};
  request.settings.prediction =
      OpenAiPredictionContent{{}, OpenAiPredictionPayload(std::vector<OpenAiPredictionContentPart>{})};
  const std::string expected =
      R"({"model":"m","messages":[{"role":""},{"role":"assistant","content":[{"type":"file","file":{}}],)"
      R"("name":"","tool_calls":[],"tool_call_id":"","refusal":""}],"stream":false,)"
      R"("stream_options":{"include_obfuscation":true},"tools":[],"tool_choice":"none",)"
      R"("parallel_tool_calls":false,"max_tokens":0,"stop":["x"],"logit_bias":{},"modalities":[],)"
      R"("audio":{"voice":"cedar","format":"opus"},"prediction":{"type":"content","content":[]},"store":false})";
  EXPECT_EQ(write_text(request), expected);
  EXPECT_EQ(write_value(request), Json::parse(expected));
}

TEST(OpenAiWriting, SinglePrecisionSettingsInBothForms) {
  auto request = bare_chat();
  request.settings.temperature = 0.7f;
  request.settings.top_p = 1.0f;
  request.settings.presence_penalty = std::numeric_limits<float>::quiet_NaN();
  request.settings.frequency_penalty = -std::numeric_limits<float>::infinity();
  request.settings.seed = std::numeric_limits<std::int64_t>::max();
  request.settings.top_logprobs = 4294967295u;
  EXPECT_EQ(write_text(request), R"({"model":"m","messages":[],"temperature":0.7,"top_p":1.0,"presence_penalty":null,)"
                                 R"("frequency_penalty":null,"seed":9223372036854775807,"top_logprobs":4294967295})");
  const Json value = write_value(request);
  EXPECT_EQ(value["temperature"].get<double>(), static_cast<double>(0.7f));
  EXPECT_EQ(value["temperature"].dump(), "0.699999988079071");
  EXPECT_TRUE(value["presence_penalty"].is_null());
  EXPECT_TRUE(value["seed"].is_number_unsigned());
  request.settings.seed = -1;
  EXPECT_TRUE(write_value(request)["seed"].is_number_integer());
  EXPECT_EQ(write_value(request)["seed"].get<std::int64_t>(), -1);
}

// An `extra` entry named like a written member replaces its value in place,
// in the text as in the value: a body never carries a key twice.
TEST(OpenAiWriting, ExtraEntriesNamedLikeMembersReplaceThemInPlace) {
  auto request = bare_chat();
  request.settings.temperature = 0.5f;
  request.settings.extra = Json::parse(R"({"temperature":"hot","model":"other","max_tokens":3,"z":null})");
  const std::string expected = R"({"model":"other","messages":[],"temperature":"hot","max_tokens":3,"z":null})";
  EXPECT_EQ(write_text(request), expected);
  EXPECT_EQ(write_value(request).dump(), expected);

  auto responses = bare_responses();
  responses.settings.metadata = Json::object();
  responses.settings.extra = Json::parse(R"({"service_tier":"auto","input":"x"})");
  const std::string written = R"({"model":"m","input":"x","metadata":{},"service_tier":"auto"})";
  EXPECT_EQ(write_text(responses), written);
  EXPECT_EQ(write_value(responses).dump(), written);
}

TEST(OpenAiWriting, ResponsesLeaveOutAndNullRules) {
  auto request = bare_responses();
  request.text = OpenAiResponsesText{};
  request.tools = std::vector<OpenAiResponsesTool>{
      OpenAiMcpTool{"l", "u", std::nullopt},
      OpenAiResponsesCustomTool{"c", std::nullopt, std::nullopt},
      OpenAiWebSearchPreviewTool{},
  };
  request.tool_choice = OpenAiResponsesToolChoice(
      OpenAiResponsesHostedToolChoice{OpenAiResponsesHostedToolType::WebSearchPreview20250311});
  request.settings.reasoning = OpenAiReasoning{};
  request.settings.include = std::vector<std::string>{};
  EXPECT_EQ(write_text(request),
            R"({"model":"m","input":[],"text":{},"tools":[{"type":"mcp","server_label":"l","server_url":"u",)"
            R"("allowed_tools":null},{"type":"custom","name":"c"},{"type":"web_search_preview"}],)"
            R"("tool_choice":{"type":"web_search_preview_2025_03_11"},"reasoning":{},"include":[]})");

  request.input = std::vector<OpenAiResponseItem>{
      OpenAiMessageItem{"user", {OpenAiInputImagePart{"i", std::nullopt}}},
      OpenAiInputImageItem{"i", std::nullopt},
      OpenAiReasoningItem{},
      OpenAiReasoningItem{"r", {OpenAiSummaryTextPart{"s"}}, "e"},
      OpenAiFunctionCallOutputItem{"c", OpenAiFunctionCallOutput(std::string("{bad"))},
  };
  request.text.reset();
  request.tools.reset();
  request.tool_choice = OpenAiResponsesToolChoice(OpenAiResponsesMcpToolChoice{{}, "s", std::nullopt});
  request.settings = OpenAiResponsesSettings{};
  request.settings.reasoning = OpenAiReasoning{std::nullopt, std::nullopt, OpenAiReasoningSummary::Detailed};
  const std::string expected =
      R"({"model":"m","input":[{"type":"message","role":"user","content":[{"type":"input_image",)"
      R"("image_url":"i","detail":null}]},{"type":"input_image","image_url":"i"},{"type":"reasoning","summary":[]},)"
      R"({"type":"reasoning","id":"r","summary":[{"type":"summary_text","text":"s"}],"encrypted_content":"e"},)"
      R"({"type":"function_call_output","call_id":"c","output":"{bad"}],)"
      R"("tool_choice":{"type":"mcp","server_label":"s"},"reasoning":{"generate_summary":"detailed"}})";
  EXPECT_EQ(write_text(request), expected);
  EXPECT_EQ(write_value(request), Json::parse(expected));
  EXPECT_EQ(record::read_from_text<OpenAiResponsesRequest>(expected), request);
}

}  // namespace
}  // namespace velk::drune
