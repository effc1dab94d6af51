// The providers' official Python SDKs as independent peers of the reply
// records: replies built and dumped by the SDKs' own types read here to the
// same values, and the replies written here read by the SDKs to the same
// values again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drune/anthropic/messages_response.hpp"
#include "drune/google/generate_content_response.hpp"
#include "drune/openai/chat_response.hpp"
#include "support/oracle.hpp"

namespace velk::drune {
namespace {

using velk::testing::run_python;

// Given the input "bodies": prints per dialect [dialect, the reply as the SDK
// dumps it, its summary]. Given [dialect, reply text]: prints the summary of
// the reply as the SDK reads it. Prints "missing" when an SDK is absent.
constexpr const char* kSdkOracle = R"(
import json, sys
try:
    from openai.types.chat import ChatCompletion
    import anthropic.types as anthropic_types
    from google.genai import types as genai_types
except ImportError:
    print("missing")
    sys.exit(0)

BODIES = {
    "openai": {
        "id": "chatcmpl-123", "object": "chat.completion", "created": 1741569952, "model": "gpt-4.1",
        "choices": [
            {"index": 0, "finish_reason": "stop",
             "message": {"role": "assistant", "content": "Hello \u00e9\n\"quoted\"", "refusal": None, "annotations": []}},
            {"index": 1, "finish_reason": "tool_calls",
             "message": {"role": "assistant", "content": None, "tool_calls": [
                 {"id": "call_1", "type": "function", "function": {"name": "get_weather", "arguments": "{\"city\":\"Paris\"}"}}]}},
        ],
        "usage": {"prompt_tokens": 19, "completion_tokens": 10, "total_tokens": 29,
                  "prompt_tokens_details": {"cached_tokens": 4, "audio_tokens": 0}},
        "service_tier": "default",
    },
    "anthropic": {
        "id": "msg_01", "type": "message", "role": "assistant", "model": "claude-sonnet-4-5",
        "content": [
            {"type": "thinking", "thinking": "Let me see.", "signature": "sig"},
            {"type": "text", "text": "Paris is sunny."},
            {"type": "tool_use", "id": "toolu_01", "name": "get_weather", "input": {"city": "Paris", "days": [1, 2]}},
        ],
        "stop_reason": "tool_use", "stop_sequence": None,
        "usage": {"input_tokens": 2095, "output_tokens": 503, "cache_read_input_tokens": 7},
    },
    "gemini": {
        "candidates": [{
            "content": {"role": "model", "parts": [
                {"text": "thinking", "thought": True},
                {"text": "The answer is 4."},
                {"functionCall": {"name": "add", "args": {"b": 2, "a": 2}}}]},
            "finishReason": "STOP", "index": 0, "avgLogprobs": -0.5,
            "safetyRatings": [{"category": "HARM_CATEGORY_HATE_SPEECH", "probability": "NEGLIGIBLE"}]}],
        "usageMetadata": {"promptTokenCount": 8, "candidatesTokenCount": 12, "totalTokenCount": 20},
        "modelVersion": "gemini-2.5-flash", "responseId": "r1",
    },
}
MODELS = {"openai": ChatCompletion, "anthropic": anthropic_types.Message,
          "gemini": genai_types.GenerateContentResponse}

def summary(dialect, reply):
    if dialect == "openai":
        return [reply.id, reply.created, [c.message.content for c in reply.choices],
                [[t.function.arguments for t in (c.message.tool_calls or [])] for c in reply.choices],
                reply.usage.total_tokens, reply.usage.prompt_tokens_details.cached_tokens]
    if dialect == "anthropic":
        return [reply.id, reply.stop_reason, [b.type for b in reply.content],
                [getattr(b, "text", None) for b in reply.content],
                [getattr(b, "input", None) for b in reply.content],
                reply.usage.input_tokens, reply.usage.cache_read_input_tokens or 0]
    candidate = reply.candidates[0]
    return [[p.text for p in candidate.content.parts], [bool(p.thought) for p in candidate.content.parts],
            [p.function_call.args if p.function_call else None for p in candidate.content.parts],
            candidate.finish_reason.value, reply.usage_metadata.total_token_count, reply.model_version]

def dump(dialect, reply):
    if dialect == "gemini":
        return reply.model_dump_json(exclude_none=True, by_alias=True)
    return reply.model_dump_json(exclude_unset=True)

for line in open(sys.argv[1], encoding="utf-8"):
    request = json.loads(json.loads(line))
    if request == "bodies":
        for dialect, body in BODIES.items():
            reply = MODELS[dialect].model_validate(body)
            print(json.dumps([dialect, dump(dialect, reply), summary(dialect, reply)]))
    else:
        dialect, text = request
        print(json.dumps(summary(dialect, MODELS[dialect].model_validate_json(text))))
)";

Json sdk_nulled(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

// The summary the oracle makes, from our records.
Json sdk_summary_of_openai(const OpenAiChatResponse& reply) {
  Json contents = Json::array();
  Json arguments = Json::array();
  for (const auto& choice : reply.choices) {
    const auto& content = choice.message.content;
    contents.push_back(content ? Json(std::get<std::string>(*content)) : Json());
    Json calls = Json::array();
    for (const auto& call : choice.message.tool_calls.value_or(std::vector<OpenAiToolCall>{})) {
      calls.push_back(call.function.arguments);
    }
    arguments.push_back(calls);
  }
  const auto& usage = reply.usage.value();
  return Json::array({reply.id, reply.created, contents, arguments, usage.total_tokens,
                      usage.prompt_tokens_details.value().cached_tokens});
}

Json sdk_summary_of_anthropic(const AnthropicMessagesResponse& reply) {
  Json kinds = Json::array();
  Json texts = Json::array();
  Json inputs = Json::array();
  for (const auto& block : reply.content) {
    kinds.push_back(record::write_value(block)["type"]);
    const auto* text = std::get_if<AnthropicTextBlock>(&block);
    texts.push_back(text ? Json(text->text) : Json());
    const auto* tool = std::get_if<AnthropicToolUseBlock>(&block);
    inputs.push_back(tool ? tool->input : Json());
  }
  return Json::array({reply.id, record::write_value(reply.stop_reason.value()), kinds, texts, inputs,
                      reply.usage.input_tokens, reply.usage.cache_read_input_tokens});
}

Json sdk_summary_of_gemini(const GoogleGenerateContentResponse& reply) {
  Json texts = Json::array();
  Json thoughts = Json::array();
  Json args = Json::array();
  const auto& candidate = reply.candidates.at(0);
  for (const auto& part : candidate.content.parts) {
    const auto* thought = std::get_if<GoogleThoughtPart>(&part);
    const auto* text = std::get_if<GoogleTextPart>(&part);
    const auto* call = std::get_if<GoogleFunctionCallPart>(&part);
    texts.push_back(thought ? Json(thought->text) : text ? Json(text->text) : Json());
    thoughts.push_back(thought != nullptr && thought->thought);
    args.push_back(call ? call->function_call.args : Json());
  }
  return Json::array({texts, thoughts, args, record::write_value(candidate.finish_reason.value()),
                      reply.usage_metadata.value().total_token_count, sdk_nulled(reply.model_version)});
}

// Reads a reply of the dialect: our summary of it and our written text.
std::pair<Json, std::string> sdk_read_and_write(const std::string& dialect, const std::string& text) {
  if (dialect == "openai") {
    const auto reply = record::read_from_text<OpenAiChatResponse>(text);
    return {sdk_summary_of_openai(reply), record::write_text(reply)};
  }
  if (dialect == "anthropic") {
    const auto reply = record::read_from_text<AnthropicMessagesResponse>(text);
    return {sdk_summary_of_anthropic(reply), record::write_text(reply)};
  }
  const auto reply = read_gemini_response(text);
  return {sdk_summary_of_gemini(reply), record::write_text(reply)};
}

TEST(ReplySdkOracle, SdkRepliesReadAndOurRepliesReadBackInTheSdk) {
  const auto bodies = run_python(kSdkOracle, {R"("bodies")"});
  if (bodies.size() == 1 && bodies[0] == "missing") {
    GTEST_SKIP() << "the Python packages openai, anthropic and google-genai are not installed";
  }
  ASSERT_EQ(bodies.size(), 3u);
  std::vector<std::string> written;
  std::vector<Json> expected;
  for (const auto& line : bodies) {
    const Json entry = Json::parse(line);
    const std::string dialect = entry[0].get<std::string>();
    SCOPED_TRACE(dialect);
    const auto [summary, text] = sdk_read_and_write(dialect, entry[1].get<std::string>());
    EXPECT_EQ(summary, entry[2]) << entry[1].get<std::string>();
    written.push_back(Json::array({dialect, text}).dump());
    expected.push_back(entry[2]);
  }
  const auto read_back = run_python(kSdkOracle, written);
  ASSERT_EQ(read_back.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Json::parse(read_back[i]), expected[i]) << written[i];
}

}  // namespace
}  // namespace velk::drune
