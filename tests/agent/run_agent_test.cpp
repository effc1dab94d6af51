#include "agent/run_agent.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "agent/tool_call_error.hpp"
#include "agent_loop_fakes.hpp"

namespace velk::agent {
namespace {

using namespace std::chrono_literals;
using namespace velk::agent::testing;

Json run_test_echo(const Json& arguments) { return arguments; }

Json run_test_boom(const Json&) { throw ToolCallError(ToolCallError::CallFailed{"boom", nullptr}); }

TEST(RunAgent, AnswerWithoutToolsFinishesAndJournalsInOrder) {
  LoopFixture fixture;
  fixture.provider->push(chat_text_and_calls("Hi there"));
  const AgentRun run = fixture.run("hello");
  EXPECT_EQ(run.output, "Hi there");
  EXPECT_EQ(run.iterations, 1u);
  EXPECT_EQ(run.finish_reason, FinishReason::ModelStopped);
  EXPECT_FALSE(run.error);
  EXPECT_FALSE(run.structured_output);
  ASSERT_TRUE(run.provider_response);
  ASSERT_EQ(run.conversation.turns.size(), 2u);
  EXPECT_EQ(std::get<UserTurn>(run.conversation.turns[0]).content, "hello");
  EXPECT_TRUE(std::holds_alternative<AssistantTurn>(run.conversation.turns[1]));
  EXPECT_EQ(loop_fake_entry_texts(fixture.journal->entries()),
            (std::vector<std::string>{"RunStarted a1", "IterationStarted 0", "ModelCalled openai m 0",
                                      "ModelAnswered stop 0", "RunCompleted ModelStopped 1"}));
  const auto requests = fixture.provider->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(
      loop_fake_chat_messages(requests[0]),
      (std::vector<std::string>{R"({"role":"system","content":"Be brief."})", R"({"role":"user","content":"hello"})"}));
  // Without a session id the store is never asked.
  EXPECT_TRUE(fixture.store->recent_calls().empty());
  EXPECT_TRUE(fixture.store->appended().empty());
}

TEST(RunAgent, ToolResultsReachTheNextRequestInTheModelsOrder) {
  LoopFixture fixture;
  auto echo = std::make_shared<ScriptedTool>("echo", run_test_echo);
  auto fail = std::make_shared<ScriptedTool>("fail", run_test_boom);
  agent_add_tool(fixture.agent, echo);
  agent_add_tool(fixture.agent, fail);
  fixture.provider->push(chat_text_and_calls("", {{"c1", "echo", R"({"q":"x"})"}, {"c2", "fail", "{}"}}));
  fixture.provider->push(chat_text_and_calls("done"));
  const AgentRun run = fixture.run("hello", "s1");
  EXPECT_EQ(run.output, "done");
  EXPECT_EQ(run.iterations, 2u);

  const auto requests = fixture.provider->requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto messages = loop_fake_chat_messages(requests[1]);
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[3], R"({"role":"tool","content":"{\"q\":\"x\"}","tool_call_id":"c1"})");
  EXPECT_EQ(
      messages[4],
      R"({"role":"tool","content":"{\"code\":\"DRUNE_TOOL_500_CALL\",\"error\":\"tool invocation failed during execution: boom\"}","tool_call_id":"c2"})");
  // The tools are offered in the agent's order.
  const auto& tools = std::get<drune::OpenAiChatRequest>(requests[0]).tools;
  ASSERT_TRUE(tools);
  EXPECT_EQ(tools->size(), 2u);

  EXPECT_EQ(
      loop_fake_entry_texts(fixture.journal->entries()),
      (std::vector<std::string>{
          "RunStarted a1", "IterationStarted 0", "ModelCalled openai m 0", "ModelAnswered tool_calls 0",
          R"(ToolCalled c1 echo {"q":"x"} 0)", R"(ToolAnswered c1 {"q":"x"} ok 0)", "ToolCalled c2 fail {} 0",
          R"(ToolAnswered c2 {"code":"DRUNE_TOOL_500_CALL","error":"tool invocation failed during execution: boom"} failed 0)",
          "IterationStarted 1", "ModelCalled openai m 1", "ModelAnswered stop 1", "RunCompleted ModelStopped 2"}));
  // The session keeps the user's input, each answer's text and the successful call only.
  std::vector<std::string> kept;
  for (const auto& [session, turn] : fixture.store->appended()) {
    kept.push_back(session + " " + std::string(role_text(turn.role)) + " " + turn.content + " " +
                   turn.call_id.value_or("-"));
  }
  EXPECT_EQ(kept, (std::vector<std::string>{"s1 user hello -", "s1 assistant  -", R"(s1 tool {"q":"x"} c1)",
                                            "s1 assistant done -"}));
}

TEST(RunAgent, IterationLimitCountsModelCalls) {
  struct IterationCase {
    std::uint32_t max_iterations;
    std::size_t model_calls;
  };
  for (const IterationCase c : {IterationCase{0, 0}, IterationCase{1, 1}, IterationCase{3, 3}}) {
    LoopFixture fixture;
    fixture.agent.run_config.max_iterations = c.max_iterations;
    auto echo = std::make_shared<ScriptedTool>("echo", run_test_echo);
    agent_add_tool(fixture.agent, echo);
    for (int i = 0; i < 4; ++i) fixture.provider->push(chat_text_and_calls("", {{"c", "echo", "{}"}}));
    const AgentLoopError error = fixture.run_failure("hello", "s1");
    EXPECT_EQ(fmt_agent_error(error), "agent 'a1' exceeded max iterations (" + std::to_string(c.max_iterations) + ")");
    EXPECT_EQ(fixture.provider->requests().size(), c.model_calls);
    // The tools of the last answer ran.
    EXPECT_EQ(echo->received().size(), c.model_calls);
    // The user's turn is kept even when no model is called.
    ASSERT_FALSE(fixture.store->appended().empty());
    EXPECT_EQ(fixture.store->appended()[0].second.content, "hello");
    EXPECT_EQ(loop_fake_entry_texts(fixture.journal->entries()).back(), "RunFailed DRUNE_AGENT_500_MAX_ITERATIONS");
  }
}

TEST(RunAgent, ToolConcurrencyFollowsTheCap) {
  struct CapCase {
    std::optional<std::uint64_t> cap;
    int expected_max;
  };
  for (const CapCase c : {CapCase{0, 1}, CapCase{1, 1}, CapCase{3, 3}, CapCase{std::nullopt, 8}}) {
    LoopFixture fixture;
    fixture.agent.run_config.tool_concurrency_cap = c.cap;
    auto slow = std::make_shared<ScriptedTool>("slow", run_test_echo, 30ms);
    agent_add_tool(fixture.agent, slow);
    std::vector<std::vector<std::string>> calls;
    for (int i = 0; i < 10; ++i)
      calls.push_back({"c" + std::to_string(i), "slow", "{\"n\":" + std::to_string(i) + "}"});
    fixture.provider->push(chat_text_and_calls("", calls));
    fixture.provider->push(chat_text_and_calls("done"));
    const AgentRun run = fixture.run();
    EXPECT_EQ(slow->max_in_progress(), c.expected_max);
    ASSERT_EQ(run.conversation.turns.size(), 13u);
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(std::get<ToolResultTurn>(run.conversation.turns[2 + i]).call_id, "c" + std::to_string(i));
  }
}

TEST(RunAgent, ResultsKeepTheModelsOrderWhenALaterCallEndsFirst) {
  LoopFixture fixture;
  agent_add_tool(fixture.agent, std::make_shared<ScriptedTool>("slow", run_test_echo, 80ms));
  agent_add_tool(fixture.agent, std::make_shared<ScriptedTool>("fast", run_test_echo));
  fixture.provider->push(chat_text_and_calls("", {{"c1", "slow", "1"}, {"c2", "fast", "2"}, {"c3", "fast", "3"}}));
  fixture.provider->push(chat_text_and_calls("done"));
  const AgentRun run = fixture.run();
  std::vector<std::string> order;
  for (std::size_t i = 2; i < 5; ++i) order.push_back(std::get<ToolResultTurn>(run.conversation.turns[i]).call_id);
  EXPECT_EQ(order, (std::vector<std::string>{"c1", "c2", "c3"}));
  // The journal shows completion order.
  std::vector<std::string> answered;
  for (const JournalEntry& entry : fixture.journal->entries()) {
    if (const auto* e = std::get_if<ToolAnswered>(&entry)) answered.push_back(e->call_id);
  }
  EXPECT_EQ(answered, (std::vector<std::string>{"c2", "c3", "c1"}));
}

TEST(RunAgent, TimeOutEndsTheRunAndNothingOfItGoesOn) {
  LoopFixture fixture;
  fixture.agent.run_config.timeout = 60ms;
  fixture.provider->push(chat_text_and_calls("late", {}, 2000ms));
  const auto started = std::chrono::steady_clock::now();
  const AgentLoopError error = fixture.run_failure();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
  EXPECT_EQ(fmt_agent_error(error), "agent run exceeded configured timeout (60ms)");
  EXPECT_EQ(loop_fake_entry_texts(fixture.journal->entries()).back(), "RunFailed DRUNE_AGENT_504_TIMEOUT");
}

TEST(RunAgent, AnAbandonedRunLeavesNoToolRunning) {
  LoopFixture fixture;
  std::atomic<bool> finished{false};
  agent_add_tool(fixture.agent, std::make_shared<ScriptedTool>(
                                    "slow",
                                    [&](const Json& arguments) {
                                      finished = true;
                                      return arguments;
                                    },
                                    150ms));
  fixture.provider->push(chat_text_and_calls("", {{"c1", "slow", "{}"}, {"c2", "slow", "{}"}}));
  {
    runtime::TaskHandle handle =
        runtime::spawn(runtime::shared_runtime(),
                       [](std::shared_ptr<const Agent> agent,
                          std::shared_ptr<const drune::ProviderRegistry> registry) -> runtime::Task<void> {
                         try {
                           co_await run_agent(std::move(agent), "hello", std::nullopt, std::move(registry));
                         } catch (const AgentLoopError&) {
                         }
                       }(std::make_shared<const Agent>(fixture.agent), fixture.registry()));
    std::this_thread::sleep_for(40ms);
  }
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(finished.load());
}

TEST(RunAgent, RefusedRequestShapesFailBeforeTheSession) {
  struct ShapeCase {
    drune::ProviderRequest request;
    std::string text;
  };
  const std::vector<ShapeCase> cases = {
      {drune::OpenAiEmbeddingsRequest{},
       "agent 'a1' prompt rendering failed: embedding-only request shapes cannot drive an agent tool loop"},
      {drune::VertexPredictRequest{},
       "agent 'a1' prompt rendering failed: vertex prediction requests cannot drive an agent tool loop"},
      {drune::RawV1{drune::ProviderName::custom("acme"), Json::object()},
       R"(agent 'a1' prompt rendering failed: raw Custom("acme") passthrough request shape cannot drive an agent tool loop)"},
  };
  for (const ShapeCase& c : cases) {
    LoopFixture fixture;
    spec::PromptSpec prompt;
    prompt.request = c.request;
    prompt.model = "m";
    prompt.provider = drune::ProviderName{drune::ProviderName::Kind::OpenAi, ""};
    fixture.agent.prompt = std::make_shared<const spec::PromptSpec>(prompt);
    const AgentLoopError error = fixture.run_failure("hello", "s1");
    EXPECT_EQ(fmt_agent_error(error), c.text);
    EXPECT_EQ(agent_error_code(error), "DRUNE_AGENT_422_PROMPT");
    EXPECT_TRUE(fixture.store->recent_calls().empty());
    EXPECT_EQ(loop_fake_entry_texts(fixture.journal->entries()),
              (std::vector<std::string>{"RunStarted a1", "RunFailed DRUNE_AGENT_422_PROMPT"}));
  }
}

TEST(RunAgent, JournalFailuresEndTheRunExceptAtTheClosingEntry) {
  {
    LoopFixture fixture;
    fixture.journal->fail_at = 0;
    fixture.provider->push(chat_text_and_calls("hi"));
    EXPECT_EQ(fmt_agent_error(fixture.run_failure()), "journal append failed: journal append failed: disk full");
    EXPECT_TRUE(fixture.provider->requests().empty());
  }
  {
    LoopFixture fixture;
    fixture.journal->fail_at = 4;  // RunCompleted
    fixture.provider->push(chat_text_and_calls("hi"));
    EXPECT_EQ(fixture.run().output, "hi");
  }
}

TEST(RunAgent, SessionHistorySeedsTheConversation) {
  LoopFixture fixture;
  fixture.agent.run_config.session_recent_limit = 7;
  // What a run that called a tool kept: the tool turn and the empty text of the answer that asked for it
  // are not replayed, since the calls they belonged to were not kept.
  fixture.store->history = {SessionTurn{Role::System, "sys", std::nullopt}, SessionTurn{Role::User, "u1", std::nullopt},
                            SessionTurn{Role::Assistant, "", std::nullopt}, SessionTurn{Role::Tool, "r", "c9"},
                            SessionTurn{Role::Assistant, "a1", std::nullopt}};
  fixture.provider->push(chat_text_and_calls("ok"));
  fixture.run("hello", "s1");
  EXPECT_EQ(fixture.store->recent_calls(), (std::vector<std::pair<std::string, std::size_t>>{{"s1", 7}}));
  EXPECT_EQ(
      loop_fake_chat_messages(fixture.provider->requests()[0]),
      (std::vector<std::string>{R"({"role":"system","content":"Be brief."})", R"({"role":"system","content":"sys"})",
                                R"({"role":"user","content":"u1"})", R"({"role":"assistant","content":"a1"})",
                                R"({"role":"user","content":"hello"})"}));
}

TEST(RunAgent, SessionFailuresEndTheRun) {
  {
    LoopFixture fixture;
    fixture.store->fail_recent = true;
    EXPECT_EQ(fmt_agent_error(fixture.run_failure("hello", "s1")),
              "session 's1' recent fetch failed: session recent fetch failed: timeout");
  }
  {
    LoopFixture fixture;
    fixture.store->fail_append_at = 1;  // the assistant's text
    fixture.provider->push(chat_text_and_calls("ok"));
    const AgentLoopError error = fixture.run_failure("hello", "s1");
    EXPECT_EQ(fmt_agent_error(error), "session 's1' append failed: session append failed: full");
    EXPECT_EQ(agent_error_code(error), "DRUNE_SESSION_500_APPEND");
  }
}

TEST(RunAgent, ProviderFailuresAreJournaledAndEndTheRun) {
  LoopFixture fixture;
  fixture.provider->push(
      ScriptedAnswer{std::nullopt, drune::ProviderError(drune::ProviderError::BadRequest{"openai", "nope"}), 0ms});
  const AgentLoopError error = fixture.run_failure();
  EXPECT_EQ(agent_error_code(error), "DRUNE_AGENT_502_PROVIDER");
  EXPECT_EQ(error.to_velk_error().details().dump(), R"({"provider_code":"DRUNE_PROVIDERS_400_BAD_REQUEST"})");
  const auto entries = loop_fake_entry_texts(fixture.journal->entries());
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[3].rfind("ModelAnswered provider_error:provider error for OpenAi: ", 0), 0u) << entries[3];

  LoopFixture unregistered;
  unregistered.agent.prompt = std::make_shared<const spec::PromptSpec>(
      loop_fake_prompt("anthropic", spec::PromptFormat::Messages, R"({"max_tokens": 5, "messages": []})"));
  EXPECT_EQ(fmt_agent_error(unregistered.run_failure()), "provider call failed: provider not registered: Anthropic");
}

TEST(RunAgent, ModelAnswersTheLoopCannotUse) {
  {
    LoopFixture fixture;
    agent_add_tool(fixture.agent, std::make_shared<ScriptedTool>("echo", run_test_echo));
    fixture.provider->push(chat_text_and_calls("", {{"c1", "echo", ""}}));
    EXPECT_EQ(fmt_agent_error(fixture.run_failure()),
              "tool 'echo' arguments invalid: EOF while parsing a value at line 1 column 0");
  }
  {
    LoopFixture fixture;
    auto echo = std::make_shared<ScriptedTool>("echo", run_test_echo);
    agent_add_tool(fixture.agent, echo);
    fixture.provider->push(chat_text_and_calls("", {{"c1", "echo", "{}"}, {"c2", "other", "{}"}}));
    EXPECT_EQ(fmt_agent_error(fixture.run_failure()), "tool 'other' is not attached to this agent");
    EXPECT_TRUE(echo->received().empty());
  }
  {
    LoopFixture fixture;
    fixture.provider->push(
        chat_answer(R"({"id":"r","object":"chat.completion","created":0,"model":"m","choices":[]})"));
    EXPECT_EQ(fmt_agent_error(fixture.run_failure()),
              "loop history contains a non-OpenAi message: agent 'a1' received OpenAI response with no choices");
  }
}

TEST(RunAgent, ArgumentsAreRedactedOnlyInTheJournal) {
  LoopFixture fixture;
  auto login = std::make_shared<ScriptedTool>("login", run_test_echo);
  agent_add_tool(fixture.agent, login);
  fixture.provider->push(chat_text_and_calls("", {{"c1", "login", R"({"user":"u","password":"p"})"}}));
  fixture.provider->push(chat_text_and_calls("done"));
  fixture.run();
  EXPECT_EQ(login->received().at(0).dump(), R"({"user":"u","password":"p"})");
  for (const JournalEntry& entry : fixture.journal->entries()) {
    if (const auto* called = std::get_if<ToolCalled>(&entry)) {
      EXPECT_EQ(called->arguments.dump(), R"({"user":"u","password":"<REDACTED>"})");
    }
  }
}

TEST(RunAgent, StructuredOutputOfADeclaredSchema) {
  struct StructuredCase {
    std::string text;
    std::string outcome;
  };
  const std::vector<StructuredCase> cases = {
      {"  {\"a\": 1, \"b\": [2]}\n", R"({"a":1,"b":[2]})"},
      {"[1, 2]", "agent 'a1' returned a non-JSON structured response: structured output must be a JSON object"},
      {"", "agent 'a1' returned a non-JSON structured response: EOF while parsing a value at line 1 column 0"},
  };
  for (const StructuredCase& c : cases) {
    LoopFixture fixture;
    fixture.agent.prompt = std::make_shared<const spec::PromptSpec>(loop_fake_prompt(
        "openai", spec::PromptFormat::ChatCompletion,
        R"({"messages": [], "response_format": {"type": "json_schema", "json_schema": {"name": "n", "schema": {"type": "object"}}}})"));
    fixture.provider->push(chat_text_and_calls(c.text));
    try {
      const AgentRun run = fixture.run();
      ASSERT_TRUE(run.structured_output) << c.text;
      EXPECT_EQ(run.structured_output->dump(), c.outcome);
      EXPECT_EQ(run.output, c.text);
    } catch (const AgentLoopError& error) {
      EXPECT_EQ(fmt_agent_error(error), c.outcome);
    }
  }
  LoopFixture plain;
  plain.provider->push(chat_text_and_calls("not json"));
  EXPECT_FALSE(plain.run().structured_output);
}

}  // namespace
}  // namespace velk::agent
