#include <gtest/gtest.h>

#include <string>

#include "agent/run_agent.hpp"
#include "agent/tool_call_error.hpp"
#include "agent_loop_fakes.hpp"

namespace velk::agent {
namespace {

using namespace velk::agent::testing;

Json dialect_test_echo(const Json& arguments) { return arguments; }
Json dialect_test_fail(const Json&) { throw ToolCallError(ToolCallError::CallFailed{"down", nullptr}); }

ScriptedAnswer dialect_test_answer(drune::ProviderResponse response) {
  return ScriptedAnswer{std::move(response), std::nullopt, {}};
}

TEST(DialectLoop, ResponsesAnswersAndResultsBecomeInputItems) {
  LoopFixture fixture;
  fixture.agent.prompt = std::make_shared<const spec::PromptSpec>(
      loop_fake_prompt("openai", spec::PromptFormat::Responses, R"({"input": "p"})"));
  agent_add_tool(fixture.agent, std::make_shared<ScriptedTool>("echo", dialect_test_echo));
  fixture.provider->push(dialect_test_answer(record::read_from_value<drune::OpenAiResponsesResponse>(Json::parse(
      R"({"id":"r","object":"response","created_at":0,"model":"m","status":"completed",
          "output":[{"type":"function_call","call_id":"c1","name":"echo","arguments":"{\"a\":1}"}]})"))));
  fixture.provider->push(dialect_test_answer(record::read_from_value<drune::OpenAiResponsesResponse>(Json::parse(
      R"({"id":"r","object":"response","created_at":0,"model":"m","status":"completed",
          "output":[{"type":"message","role":"assistant","content":[{"type":"output_text","text":"done"}]}]})"))));
  const AgentRun run = fixture.run();
  EXPECT_EQ(run.output, "done");
  EXPECT_EQ(loop_fake_entry_texts(fixture.journal->entries())[3], "ModelAnswered ToolCalls 0");
  const auto requests = fixture.provider->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(drune::provider_request_to_json_value(requests[1])["body"]["input"].dump(),
            R"([{"type":"message","role":"user","content":[{"type":"input_text","text":"p"}]},)"
            R"({"type":"message","role":"user","content":[{"type":"input_text","text":"hello"}]},)"
            R"({"type":"function_call","call_id":"c1","name":"echo","arguments":"{\"a\":1}"},)"
            R"({"type":"function_call_output","call_id":"c1","output":"{\"a\":1}"}])");
}

TEST(DialectLoop, AnthropicToolFailuresAreMarkedAsErrors) {
  LoopFixture fixture;
  fixture.provider = std::make_shared<ScriptedProvider>(drune::ProviderName{drune::ProviderName::Kind::Anthropic, ""});
  fixture.agent.prompt = std::make_shared<const spec::PromptSpec>(loop_fake_prompt(
      "anthropic", spec::PromptFormat::Messages, R"({"max_tokens": 5, "system": "Be brief.", "messages": []})"));
  agent_add_tool(fixture.agent, std::make_shared<ScriptedTool>("fail", dialect_test_fail));
  fixture.provider->push(dialect_test_answer(record::read_from_value<drune::AnthropicMessagesResponse>(Json::parse(
      R"({"id":"r","type":"message","role":"assistant","model":"m","stop_reason":"tool_use",
          "content":[{"type":"tool_use","id":"t1","name":"fail","input":{}}],"usage":{"input_tokens":1,"output_tokens":1}})"))));
  fixture.provider->push(dialect_test_answer(record::read_from_value<drune::AnthropicMessagesResponse>(Json::parse(
      R"({"id":"r","type":"message","role":"assistant","model":"m","stop_reason":"end_turn",
          "content":[{"type":"text","text":"sorry"}],"usage":{"input_tokens":1,"output_tokens":1}})"))));
  const AgentRun run = fixture.run();
  EXPECT_EQ(run.output, "sorry");
  const Json body = drune::provider_request_to_json_value(fixture.provider->requests().at(1))["body"];
  EXPECT_EQ(body["system"], "Be brief.");
  EXPECT_EQ(body["messages"].dump(),
            R"([{"role":"user","content":[{"type":"text","text":"hello"}]},)"
            R"({"role":"assistant","content":[{"type":"tool_use","id":"t1","name":"fail","input":{}}]},)"
            R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"t1","content":)"
            R"("{\"code\":\"DRUNE_TOOL_500_CALL\",\"error\":\"tool invocation failed during execution: down\"}",)"
            R"("is_error":true}]}])");
  EXPECT_EQ(loop_fake_entry_texts(fixture.journal->entries())[3], "ModelAnswered ToolUse 0");
}

TEST(DialectLoop, APromptsOwnToolsStayWhenTheAgentHasNone) {
  LoopFixture fixture;
  fixture.agent.prompt = std::make_shared<const spec::PromptSpec>(loop_fake_prompt(
      "openai", spec::PromptFormat::ChatCompletion,
      R"({"messages": [], "tools": [{"type": "function", "function": {"name": "own", "parameters": {"type": "object"}}}]})"));
  fixture.provider->push(chat_text_and_calls("", {{"c1", "own", "{}"}}));
  const AgentLoopError error = fixture.run_failure();
  EXPECT_EQ(fmt_agent_error(error), "tool 'own' is not attached to this agent");
  const auto requests = fixture.provider->requests();
  const auto& tools = std::get<drune::OpenAiChatRequest>(requests.at(0)).tools;
  ASSERT_TRUE(tools);
  EXPECT_EQ(tools->size(), 1u);
}

}  // namespace
}  // namespace velk::agent
