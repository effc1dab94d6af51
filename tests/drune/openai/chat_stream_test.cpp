// Reading the chunks of a streamed OpenAI chat completion: chunk, choice and
// delta, and the pieces of tool calls that deltas carry.

#include <gtest/gtest.h>

#include <string>

#include "drune/openai/chat_stream.hpp"
#include "support/read_outcome.hpp"

namespace velk::drune {
namespace {

using velk::testing::expect_outcomes;
using velk::testing::Input;
using velk::testing::Place;
using velk::testing::surplus;

// A chunk whose one choice carries this delta.
std::string chunk_with_delta(std::string_view delta) {
  return std::string(
             R"({"id":"c","object":"chat.completion.chunk","created":1,"model":"m","choices":[{"index":0,"delta":)") +
         std::string(delta) + "}]}";
}

std::string chunk_with_tool_calls(std::string_view calls) {
  return chunk_with_delta(R"({"tool_calls":[)" + std::string(calls) + "]}");
}

// A streamed reply with a tool call, as the service sends it: the call's
// first chunk names it, the next ones carry its arguments in fragments.
constexpr const char* kChatStreamPayloads[] = {
    R"({"id":"chatcmpl-1","object":"chat.completion.chunk","created":1694268190,"model":"gpt-4o-mini","system_fingerprint":"fp_44709d6fcb","choices":[{"index":0,"delta":{"role":"assistant","content":null,"tool_calls":[{"index":0,"id":"call_DdmO9pD3xa9XTPNJ32zg2hcA","type":"function","function":{"name":"get_weather","arguments":""}}],"refusal":null},"logprobs":null,"finish_reason":null}],"usage":null})",
    R"({"id":"chatcmpl-1","object":"chat.completion.chunk","created":1694268190,"model":"gpt-4o-mini","choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"function":{"arguments":"{\"location\":"}}]},"logprobs":null,"finish_reason":null}]})",
    R"({"id":"chatcmpl-1","object":"chat.completion.chunk","created":1694268190,"model":"gpt-4o-mini","choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"function":{"arguments":"\"Paris\"}"}}]},"logprobs":null,"finish_reason":null}]})",
    R"({"id":"chatcmpl-1","object":"chat.completion.chunk","created":1694268190,"model":"gpt-4o-mini","choices":[{"index":0,"delta":{},"logprobs":null,"finish_reason":"tool_calls"}]})",
    R"({"id":"chatcmpl-1","object":"chat.completion.chunk","created":1694268190,"model":"gpt-4o-mini","choices":[],"usage":{"prompt_tokens":9,"completion_tokens":12,"total_tokens":21}})",
};

TEST(OpenAiChatStream, ToolCallStreamedInPieces) {
  std::vector<OpenAiChatStreamChunk> chunks;
  for (const char* payload : kChatStreamPayloads)
    chunks.push_back(record::read_from_text<OpenAiChatStreamChunk>(payload));
  const auto& first = chunks[0].choices.at(0).delta;
  EXPECT_EQ(first.role, "assistant");
  EXPECT_EQ(first.content, std::nullopt);
  const OpenAiToolCallDelta opening{
      .index = 0u,
      .id = "call_DdmO9pD3xa9XTPNJ32zg2hcA",
      .kind = "function",
      .function = OpenAiToolFunctionCallDelta{.name = "get_weather", .arguments = ""},
  };
  EXPECT_EQ(first.tool_calls, std::vector<OpenAiToolCallDelta>{opening});
  std::string arguments;
  for (const auto& chunk : chunks) {
    for (const auto& choice : chunk.choices) {
      for (const auto& call : choice.delta.tool_calls.value_or(std::vector<OpenAiToolCallDelta>{})) {
        EXPECT_EQ(call.index, 0u);
        arguments += call.function.value().arguments.value_or("");
      }
    }
  }
  EXPECT_EQ(arguments, R"({"location":"Paris"})");
  EXPECT_EQ(chunks[1].choices[0].delta.tool_calls->at(0).id, std::nullopt);
  EXPECT_EQ(chunks[3].choices[0].delta, OpenAiChatChoiceDelta{});
  EXPECT_EQ(chunks[3].choices[0].finish_reason, "tool_calls");
  EXPECT_TRUE(chunks[4].choices.empty());
  EXPECT_EQ(chunks[4].usage.value().total_tokens, 21u);
}

TEST(OpenAiChatStream, ChunkAndChoice) {
  expect_outcomes<OpenAiChatStreamChunk>(
      {
          {R"({"id":"c","object":"any","created":1,"model":"m","choices":[],"usage":null,"extra":{"a":[1]}})", "read"},
          {R"({"id":"c","object":"o","created":1,"model":"m"})", "missing field `choices`"},
          {R"({"error":{"message":"overloaded"}})", "missing field `id`"},
          {R"("chunk")", "invalid type: string \"chunk\", expected struct OpenAiChatStreamChunk"},
          {R"(["c","o",1,"m",[]])", "read"},
          {R"(["c","o",1,"m"])", "invalid length 4, expected struct OpenAiChatStreamChunk with 6 elements"},
          {.text = R"(["c","o",1,"m",[],null,7])",
           .outcome = surplus(Input::Parsed, 7, 6),
           .from_buffered = surplus(Input::Buffered, 7, 6),
           .from_text = surplus(Input::Text, 7, 6)},
          {R"({"id":"c","object":"o","created":1,"model":"m","choices":[{"index":-1,"delta":{}}]})",
           "invalid value: integer `-1`, expected u32"},
          {R"({"id":"c","object":"o","created":1,"model":"m","choices":[{"index":0,"delta":null}]})",
           "invalid type: null, expected struct OpenAiChatChoiceDelta"},
          {R"({"id":"c","object":"o","created":1,"model":"m","choices":[{"index":0}]})", "missing field `delta`"},
          {R"({"id":"c","object":"o","created":1,"model":"m","choices":[[0,[]]]})", "read"},
          {R"({"id":"c","object":"o","created":1,"model":"m","choices":[[0]]})",
           "invalid length 1, expected struct OpenAiChatStreamChoice with 4 elements"},
          {R"({"id":"c","object":"o","created":1,"model":"m","choices":[{"index":0,"delta":{},"logprobs":{"content":[{"token":"a"}]}}]})",
           "read"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiChatStream, Delta) {
  expect_outcomes<OpenAiChatStreamChunk>(
      {
          {chunk_with_delta("{}"), "read"},
          {chunk_with_delta("[]"), "read"},
          {chunk_with_delta(R"(["assistant","hi"])"), "read"},
          {.text = chunk_with_delta(R"(["a","b",null,null,5])"),
           .outcome = surplus(Input::Parsed, 5, 4),
           .from_buffered = surplus(Input::Buffered, 5, 4),
           .from_text = surplus(Input::Text, 5, 4)},
          {chunk_with_delta(R"({"role":"assistant","content":"","audio":{"id":"x"}})"), "read"},
          {chunk_with_delta(R"({"content":[{"type":"text","text":"x"}]})"),
           "invalid type: sequence, expected a string"},
          {chunk_with_delta(R"({"content":null,"content":"x"})"), "duplicate field `content`", "read"},
          {chunk_with_delta(R"({"tool_calls":null})"), "read"},
          {chunk_with_delta(R"({"tool_calls":{}})"), "invalid type: map, expected a sequence"},
          {chunk_with_delta("5"), "invalid type: integer `5`, expected struct OpenAiChatChoiceDelta"},
      },
      {.place = Place::Dropped});

  const auto delta = record::read_from_text<OpenAiChatStreamChunk>(chunk_with_delta(R"({"role":"r","content":""})"));
  EXPECT_EQ(delta.choices.at(0).delta.content, "");
  EXPECT_EQ(delta.choices.at(0).delta.tool_calls, std::nullopt);
}

// A delta carries pieces of tool calls: the call's position and any of its
// members. What is malformed still fails: a member outside the call's four
// (or the function's two), and a member of the wrong type.
TEST(OpenAiChatStream, ToolCallPieces) {
  expect_outcomes<OpenAiChatStreamChunk>(
      {
          {chunk_with_tool_calls(R"({"id":"1","type":"function","function":{"name":"f","arguments":"{}"}})"), "read"},
          {chunk_with_tool_calls(R"({"index":0,"id":"1","type":"function","function":{"name":"f","arguments":""}})"),
           "read"},
          {chunk_with_tool_calls(R"({"index":1,"function":{"arguments":"{\"a"}})"), "read"},
          {chunk_with_tool_calls(R"({"function":{"arguments":"1}"}})"), "read"},
          {chunk_with_tool_calls(R"({"index":0,"id":null,"type":null,"function":null})"), "read"},
          {chunk_with_tool_calls(R"([0,"1","function",["f","{}"]])"), "read"},
          {chunk_with_tool_calls(R"([2])"), "read"},
          {chunk_with_tool_calls(R"({"index":0,"extra":1})"),
           "unknown field `extra`, expected one of `index`, `id`, `type`, `function`"},
          {chunk_with_tool_calls(R"({"index":0,"function":{"arguments":"","strict":true}})"),
           "unknown field `strict`, expected `name` or `arguments`"},
          {chunk_with_tool_calls(R"({"index":-1})"), "invalid value: integer `-1`, expected u32"},
          {chunk_with_tool_calls(R"({"index":"0"})"), "invalid type: string \"0\", expected u32"},
          {chunk_with_tool_calls(R"({"index":0,"function":{"arguments":{}}})"), "invalid type: map, expected a string"},
          {chunk_with_tool_calls(R"({"index":0,"index":1})"), "duplicate field `index`", "read"},
          {chunk_with_tool_calls("null"), "invalid type: null, expected struct OpenAiToolCallDelta"},
      },
      {.place = Place::Dropped});
}

TEST(OpenAiChatStream, ToolCallPiecesWriteBackAsRead) {
  const auto chunk = record::read_from_text<OpenAiChatStreamChunk>(kChatStreamPayloads[0]);
  const auto written = record::write_text(chunk);
  EXPECT_EQ(record::read_from_text<OpenAiChatStreamChunk>(written), chunk);
  EXPECT_NE(written.find(R"("tool_calls":[{"index":0,"id":"call_DdmO9pD3xa9XTPNJ32zg2hcA","type":"function",)"),
            std::string::npos)
      << written;
}

}  // namespace
}  // namespace velk::drune
