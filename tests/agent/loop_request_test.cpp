#include "agent/loop_request.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/agent_loop_error.hpp"
#include "agent/model_answer.hpp"
#include "agent_loop_fakes.hpp"
#include "drune/envelope/provider_request.hpp"
#include "spec/prompt/render_prompt.hpp"

namespace velk::agent {
namespace {

using namespace velk::agent::testing;

Conversation loop_request_test_conversation() {
  Conversation conversation;
  conversation.turns.push_back(SystemTurn{"sys"});
  conversation.turns.push_back(UserTurn{"hi"});
  conversation.turns.push_back(ToolResultTurn{"c1", false, Json("out")});
  return conversation;
}

// The members the loop replaced, as the request's JSON form shows them.
std::string loop_request_test_messages(const char* provider, spec::PromptFormat format, const char* body,
                                       const char* member) {
  const spec::PromptSpec prompt = loop_fake_prompt(provider, format, body);
  const drune::ProviderRequest rendered = spec::render_prompt(prompt, {});
  const drune::ProviderRequest built =
      build_loop_request("a1", rendered, seed_history("a1", rendered), loop_request_test_conversation());
  return drune::provider_request_to_json_value(built)["body"][member].dump();
}

TEST(BuildLoopRequest, EachDialectCarriesTheConversationInItsOwnForm) {
  EXPECT_EQ(loop_request_test_messages("openai", spec::PromptFormat::ChatCompletion,
                                       R"({"messages": [{"role": "user", "content": "p"}]})", "messages"),
            R"([{"role":"user","content":"p"},{"role":"system","content":"sys"},{"role":"user","content":"hi"},)"
            R"({"role":"tool","content":"\"out\"","tool_call_id":"c1"}])");
  EXPECT_EQ(loop_request_test_messages("openai", spec::PromptFormat::Responses, R"({"input": "p"})", "input"),
            R"([{"type":"message","role":"user","content":[{"type":"input_text","text":"p"}]},)"
            R"({"type":"message","role":"system","content":[{"type":"input_text","text":"sys"}]},)"
            R"({"type":"message","role":"user","content":[{"type":"input_text","text":"hi"}]},)"
            R"({"type":"function_call_output","call_id":"c1","output":"\"out\""}])");
  EXPECT_EQ(
      loop_request_test_messages(
          "anthropic", spec::PromptFormat::Messages,
          R"({"max_tokens": 5, "system": "kept", "messages": [{"role": "user", "content": [{"type": "text", "text": "p"}]}]})",
          "messages"),
      R"([{"role":"user","content":[{"type":"text","text":"p"}]},{"role":"user","content":[{"type":"text","text":"hi"}]},)"
      R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"c1","content":"\"out\"","is_error":true}]}])");
  EXPECT_EQ(loop_request_test_messages("google", spec::PromptFormat::GenerateContent,
                                       R"({"contents": [{"role": "user", "parts": [{"text": "p"}]}]})", "contents"),
            R"([{"role":"user","parts":[{"text":"p"}]},{"role":"user","parts":[{"text":"hi"}]},)"
            R"({"role":"function","parts":[{"function_response":{"name":"c1","response":{"content":"out"}}}]}])");
}

TEST(BuildLoopRequest, AnAssistantTurnOfAnotherDialectIsRefused) {
  const spec::PromptSpec prompt =
      loop_fake_prompt("anthropic", spec::PromptFormat::Messages, R"({"max_tokens": 5, "messages": []})");
  Conversation conversation;
  drune::OpenAiChatMessage chat;
  chat.role = "assistant";
  conversation.turns.push_back(AssistantTurn{chat});
  try {
    build_loop_request("a1", prompt.request, {}, conversation);
    FAIL() << "built";
  } catch (const AgentLoopError& error) {
    EXPECT_STREQ(error.what(),
                 "loop history contains a non-Anthropic message: agent 'a1' conversation contains a mismatched "
                 "assistant message");
  }
}

// The conversation replayed from what a run that called a tool kept, as its JSON form shows it.
std::string session_history_test_turns(const char* provider, spec::PromptFormat format, const char* body) {
  const spec::PromptSpec prompt = loop_fake_prompt(provider, format, body);
  std::vector<SessionTurn> kept{SessionTurn{Role::User, "u1", std::nullopt},
                                SessionTurn{Role::Assistant, "", std::nullopt}, SessionTurn{Role::Tool, "r", "c1"},
                                SessionTurn{Role::Assistant, "a1", std::nullopt},
                                SessionTurn{Role::System, "s", std::nullopt}};
  Conversation replayed{session_history(prompt.request, std::move(kept))};
  return conversation_to_json_value(replayed)["turns"].dump();
}

TEST(SessionHistory, ToolTurnsAndEmptyAnswersAreLeftOutInEveryDialect) {
  constexpr const char* kUser = R"({"type":"user","content":"u1"},)";
  constexpr const char* kSystem = R"(,{"type":"system","content":"s"}])";
  EXPECT_EQ(
      session_history_test_turns("openai", spec::PromptFormat::ChatCompletion, R"({"messages": []})"),
      std::string("[") + kUser + R"({"type":"assistant","message":{"role":"assistant","content":"a1"}})" + kSystem);
  EXPECT_EQ(session_history_test_turns("openai", spec::PromptFormat::Responses, R"({"input": "p"})"),
            std::string("[") + kUser +
                R"({"type":"assistant","message":[{"type":"message","role":"assistant",)"
                R"("content":[{"type":"output_text","text":"a1"}]}]})" +
                kSystem);
  EXPECT_EQ(
      session_history_test_turns("anthropic", spec::PromptFormat::Messages, R"({"max_tokens": 5, "messages": []})"),
      std::string("[") + kUser +
          R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":"a1"}]}})" + kSystem);
  EXPECT_EQ(session_history_test_turns("google", spec::PromptFormat::GenerateContent, R"({"contents": []})"),
            std::string("[") + kUser + R"({"type":"assistant","message":{"role":"model","parts":[{"text":"a1"}]}})" +
                kSystem);
}

TEST(ModelAnswer, GeminiCallsUseTheFunctionNameAsTheirId) {
  const drune::ProviderResponse response(record::read_from_value<drune::GoogleGenerateContentResponse>(Json::parse(
      R"({"candidates": [{"content": {"parts": [{"functionCall": {"name": "f", "args": {"a": 1}}},
         {"functionCall": {"name": "f", "args": {"a": 2}}}]}, "finishReason": "STOP"}]})")));
  const std::vector<ToolCall> calls = extract_tool_calls(response);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (ToolCall{"f", "f", Json{{"a", 1}}}));
  EXPECT_EQ(calls[1], (ToolCall{"f", "f", Json{{"a", 2}}}));
  EXPECT_EQ(finish_detail(response), "Stop");
  // The candidate names no role: the assistant message is the model's.
  EXPECT_EQ(std::get<drune::GoogleContent>(response_to_history("a1", response)).role, "model");
}

TEST(ModelAnswer, FinishDetailsOfTheDialects) {
  const std::vector<std::pair<drune::ProviderResponse, std::string>> cases = {
      {drune::ProviderResponse(record::read_from_value<drune::OpenAiResponsesResponse>(Json::parse(
           R"({"id":"r","object":"response","model":"m","created_at":0,"status":"incomplete","output":[{"type":"function_call","call_id":"c","name":"f","arguments":"{}"}]})"))),
       "ToolCalls"},
      {drune::ProviderResponse(record::read_from_value<drune::OpenAiResponsesResponse>(Json::parse(
           R"({"id":"r","object":"response","model":"m","created_at":0,"status":"incomplete","output":[]})"))),
       "Length"},
      {drune::ProviderResponse(record::read_from_value<drune::AnthropicMessagesResponse>(Json::parse(
           R"({"id":"r","type":"message","role":"assistant","model":"m","content":[],"stop_reason":"tool_use","usage":{"input_tokens":1,"output_tokens":1}})"))),
       "ToolUse"},
      {*chat_answer(R"({"id":"r","object":"chat.completion","created":0,"model":"m","choices":[]})").response, "other"},
  };
  for (const auto& [response, detail] : cases) EXPECT_EQ(finish_detail(response), detail);
}

}  // namespace
}  // namespace velk::agent
