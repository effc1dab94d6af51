#include "agent/agent_hook.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "agent/tool_call_error.hpp"
#include "agent_loop_fakes.hpp"
#include "base/runtime/blocking_pool.hpp"
#include "base/runtime/runtime.hpp"

namespace velk::agent {
namespace {

using namespace velk::agent::testing;

Json hook_test_echo(const Json& arguments) { return arguments; }
Json hook_test_fail(const Json&) { throw ToolCallError(ToolCallError::InvalidOutput{"bad"}); }

std::shared_ptr<ScriptedHook> hook_test_new() { return std::make_shared<ScriptedHook>(); }

TEST(HookPoints, BeforeAgentReplacesTheInputButNotTheStoredTurn) {
  LoopFixture fixture;
  auto hook = hook_test_new();
  std::string seen_input;
  std::size_t seen_turns = 0;
  hook->on_before_agent = [&](const CallbackContext& context, const std::string& input) -> HookOutcome<std::string> {
    seen_input = input;
    seen_turns = context.conversation->turns.size();
    return HookReplace<std::string>{"rewritten"};
  };
  fixture.agent.hooks.before_agent.push_back(hook);
  fixture.provider->push(chat_text_and_calls("ok"));
  const AgentRun run = fixture.run("original", "s1");
  EXPECT_EQ(seen_input, "original");
  EXPECT_EQ(seen_turns, 1u);
  EXPECT_EQ(std::get<UserTurn>(run.conversation.turns[0]).content, "rewritten");
  EXPECT_EQ(loop_fake_chat_messages(fixture.provider->requests()[0]).back(),
            R"({"role":"user","content":"rewritten"})");
  EXPECT_EQ(fixture.store->appended()[0].second.content, "original");
  EXPECT_EQ(std::get<RunStarted>(fixture.journal->entries()[0]).input_preview, "original");
}

TEST(HookPoints, AFailingBeforeAgentHookAbortsWithoutAModelCall) {
  LoopFixture fixture;
  auto hook = hook_test_new();
  hook->on_before_agent = [](const CallbackContext&, const std::string&) -> HookOutcome<std::string> {
    return HookFail{loop_fake_hook_error()};
  };
  bool after_agent_called = false;
  auto after = hook_test_new();
  after->on_after_agent = [&](const CallbackContext&, const AgentRun&) -> HookOutcome<AgentRun> {
    after_agent_called = true;
    return HookKeep{};
  };
  fixture.agent.hooks.before_agent.push_back(hook);
  fixture.agent.hooks.after_agent.push_back(after);
  const AgentRun run = fixture.run("hello");
  EXPECT_EQ(run.finish_reason, FinishReason::CallbackAborted);
  EXPECT_EQ(run.iterations, 0u);
  EXPECT_EQ(run.output, "");
  ASSERT_TRUE(run.error);
  EXPECT_EQ(run.error->message(), "stop here");
  EXPECT_EQ(std::get<UserTurn>(run.conversation.turns.at(0)).content, "hello");
  EXPECT_TRUE(fixture.provider->requests().empty());
  EXPECT_FALSE(after_agent_called);
  EXPECT_EQ(loop_fake_entry_texts(fixture.journal->entries()),
            (std::vector<std::string>{"RunStarted a1", "RunCompleted CallbackAborted 0"}));
}

TEST(HookPoints, BeforeModelHooksChainAndAFailureIsJournaledAsAborted) {
  LoopFixture fixture;
  std::vector<std::string> seen_models;
  auto record_model = [&](const drune::ProviderRequest& request) {
    seen_models.push_back(std::get<drune::OpenAiChatRequest>(request).model);
  };
  auto first = hook_test_new();
  first->on_before_model = [&](const CallbackContext&,
                               const drune::ProviderRequest& request) -> HookOutcome<drune::ProviderRequest> {
    record_model(request);
    return HookKeep{};
  };
  auto second = hook_test_new();
  second->on_before_model = [&](const CallbackContext&,
                                const drune::ProviderRequest& request) -> HookOutcome<drune::ProviderRequest> {
    record_model(request);
    drune::ProviderRequest replaced = request;
    std::get<drune::OpenAiChatRequest>(replaced).model = "other";
    return HookReplace<drune::ProviderRequest>{replaced};
  };
  auto third = hook_test_new();
  third->on_before_model = [&](const CallbackContext&,
                               const drune::ProviderRequest& request) -> HookOutcome<drune::ProviderRequest> {
    record_model(request);
    return HookKeep{};
  };
  fixture.agent.hooks.before_model = {first, second, third};
  fixture.provider->push(chat_text_and_calls("ok"));
  fixture.run();
  EXPECT_EQ(seen_models, (std::vector<std::string>{"m", "m", "other"}));
  EXPECT_EQ(std::get<drune::OpenAiChatRequest>(fixture.provider->requests()[0]).model, "other");
  EXPECT_EQ(loop_fake_entry_texts(fixture.journal->entries())[2], "ModelCalled openai other 0");

  LoopFixture aborted;
  third->on_before_model = [&](const CallbackContext&,
                               const drune::ProviderRequest&) -> HookOutcome<drune::ProviderRequest> {
    return HookFail{spec::VelkError(spec::VelkErrorKind::AgentCallbackAborted, "no", Json::object())};
  };
  aborted.agent.hooks.before_model = {first, second, third};
  const AgentRun run = aborted.run();
  EXPECT_TRUE(aborted.provider->requests().empty());
  EXPECT_EQ(run.finish_reason, FinishReason::CallbackAborted);
  EXPECT_EQ(run.iterations, 1u);
  EXPECT_EQ(spec::error_code_str(*run.error), "VELK_AGENT_499_CALLBACK_ABORTED");
  EXPECT_EQ(loop_fake_entry_texts(aborted.journal->entries()),
            (std::vector<std::string>{"RunStarted a1", "IterationStarted 0", "ModelCalled openai other 0",
                                      "ModelAnswered callback_aborted 0 failed", "RunCompleted CallbackAborted 1"}));
}

TEST(HookPoints, AfterModelReplacesTheAnswerOrAbortsWithoutItsTurn) {
  LoopFixture fixture;
  auto hook = hook_test_new();
  hook->on_after_model = [](const CallbackContext&,
                            const drune::ProviderResponse&) -> HookOutcome<drune::ProviderResponse> {
    return HookReplace<drune::ProviderResponse>{*chat_text_and_calls("replaced").response};
  };
  fixture.agent.hooks.after_model.push_back(hook);
  fixture.provider->push(chat_text_and_calls("original"));
  EXPECT_EQ(fixture.run().output, "replaced");

  LoopFixture aborted;
  hook->on_after_model = [](const CallbackContext&,
                            const drune::ProviderResponse&) -> HookOutcome<drune::ProviderResponse> {
    return HookFail{loop_fake_hook_error()};
  };
  aborted.agent.hooks.after_model.push_back(hook);
  aborted.provider->push(chat_text_and_calls("original"));
  const AgentRun run = aborted.run();
  EXPECT_EQ(run.finish_reason, FinishReason::CallbackAborted);
  EXPECT_EQ(run.iterations, 1u);
  EXPECT_EQ(run.conversation.turns.size(), 1u);
  EXPECT_FALSE(run.provider_response);
}

TEST(HookPoints, AFailingBeforeToolHookSkipsTheToolAsAFailure) {
  LoopFixture fixture;
  auto echo = std::make_shared<ScriptedTool>("echo", hook_test_echo);
  agent_add_tool(fixture.agent, echo);
  auto hook = hook_test_new();
  hook->on_before_tool = [](const CallbackContext&, const Json& arguments) -> HookOutcome<Json> {
    if (arguments.contains("skip")) return HookFail{loop_fake_hook_error("not now")};
    return HookReplace<Json>{Json{{"replaced", true}}};
  };
  fixture.agent.hooks.before_tool.push_back(hook);
  fixture.provider->push(
      chat_text_and_calls("", {{"c1", "echo", R"({"skip":1})"}, {"c2", "echo", R"({"password":"p"})"}}));
  fixture.provider->push(chat_text_and_calls("done"));
  const AgentRun run = fixture.run("hello", "s1");
  // Only the second call ran, with the hook's arguments.
  ASSERT_EQ(echo->received().size(), 1u);
  EXPECT_EQ(echo->received()[0].dump(), R"({"replaced":true})");
  const auto& skipped = std::get<ToolResultTurn>(run.conversation.turns[2]);
  EXPECT_FALSE(skipped.ok);
  EXPECT_EQ(skipped.content.dump(),
            R"({"code":"VELK_AGENT_422_VALIDATION","error":"[VELK_AGENT_422_VALIDATION] not now"})");
  const auto entries = loop_fake_entry_texts(fixture.journal->entries());
  EXPECT_NE(std::find(entries.begin(), entries.end(), R"(ToolAnswered c1 {"skipped":true} failed 0)"), entries.end());
  EXPECT_NE(std::find(entries.begin(), entries.end(), R"(ToolCalled c2 echo {"password":"<REDACTED>"} 0)"),
            entries.end());
  // The skipped call leaves nothing in the session.
  for (const auto& [session, turn] : fixture.store->appended())
    EXPECT_NE(turn.call_id, std::optional<std::string>("c1"));
}

TEST(HookPoints, AfterToolHooksDecideTheResult) {
  LoopFixture fixture;
  agent_add_tool(fixture.agent, std::make_shared<ScriptedTool>("fail", hook_test_fail));
  agent_add_tool(fixture.agent, std::make_shared<ScriptedTool>("echo", hook_test_echo));
  int second_calls = 0;
  auto first = hook_test_new();
  first->on_after_tool = [](const CallbackContext&, const ToolCallOutcome& outcome) -> HookOutcome<Json> {
    if (std::holds_alternative<ToolCallError>(outcome)) return HookReplace<Json>{"recovered"};
    return HookFail{loop_fake_hook_error("rejected")};
  };
  auto second = hook_test_new();
  second->on_after_tool = [&](const CallbackContext&, const ToolCallOutcome&) -> HookOutcome<Json> {
    ++second_calls;
    return HookKeep{};
  };
  fixture.agent.hooks.after_tool = {first, second};
  fixture.provider->push(chat_text_and_calls("", {{"c1", "fail", "{}"}, {"c2", "echo", "{}"}}));
  fixture.provider->push(chat_text_and_calls("done"));
  const AgentRun run = fixture.run();
  const auto& recovered = std::get<ToolResultTurn>(run.conversation.turns[2]);
  EXPECT_TRUE(recovered.ok);
  EXPECT_EQ(recovered.content, "recovered");
  const auto& rejected = std::get<ToolResultTurn>(run.conversation.turns[3]);
  EXPECT_FALSE(rejected.ok);
  EXPECT_EQ(rejected.content.dump(),
            R"({"code":"VELK_AGENT_422_VALIDATION","error":"[VELK_AGENT_422_VALIDATION] rejected"})");
  EXPECT_EQ(second_calls, 1);
}

TEST(HookPoints, AHookThatThrowsEndsTheRunWithCallbackPanic) {
  struct PanicCase {
    std::function<void()> thrower;
    std::string payload;
  };
  const std::vector<PanicCase> cases = {
      {[] { throw std::runtime_error("boom"); }, "boom"},
      {[] { throw std::string("text"); }, "text"},
      {[] { throw 42; }, "<non-string panic payload>"},
  };
  for (const PanicCase& c : cases) {
    LoopFixture fixture;
    agent_add_tool(fixture.agent, std::make_shared<ScriptedTool>("echo", hook_test_echo));
    auto hook = hook_test_new();
    hook->on_after_tool = [&](const CallbackContext&, const ToolCallOutcome&) -> HookOutcome<Json> {
      c.thrower();
      return HookKeep{};
    };
    fixture.agent.hooks.after_tool.push_back(hook);
    fixture.provider->push(chat_text_and_calls("", {{"c1", "echo", "{}"}}));
    const AgentLoopError error = fixture.run_failure();
    EXPECT_EQ(fmt_agent_error(error), "callback 'after_tool' panicked: " + c.payload);
  }
}

TEST(HookPoints, AfterAgentReplacesOrAbortsTheFinishedRun) {
  LoopFixture fixture;
  auto replace = hook_test_new();
  replace->on_after_agent = [](const CallbackContext& context, const AgentRun& run) -> HookOutcome<AgentRun> {
    EXPECT_EQ(context.iteration, 0u);
    AgentRun replaced = run;
    replaced.finish_reason = FinishReason::Timeout;
    replaced.output = "changed";
    return HookReplace<AgentRun>{replaced};
  };
  fixture.agent.hooks.after_agent.push_back(replace);
  fixture.provider->push(chat_text_and_calls("ok"));
  const AgentRun run = fixture.run();
  EXPECT_EQ(run.finish_reason, FinishReason::Timeout);
  EXPECT_EQ(run.output, "changed");
  EXPECT_EQ(loop_fake_entry_texts(fixture.journal->entries()).back(), "RunCompleted Timeout 1");

  LoopFixture aborted;
  auto fail = hook_test_new();
  fail->on_after_agent = [](const CallbackContext&, const AgentRun& seen) -> HookOutcome<AgentRun> {
    EXPECT_EQ(seen.output, "changed");
    return HookFail{loop_fake_hook_error()};
  };
  aborted.agent.hooks.after_agent = {replace, fail};
  aborted.provider->push(chat_text_and_calls("ok"));
  const AgentRun failed = aborted.run();
  EXPECT_EQ(failed.finish_reason, FinishReason::CallbackAborted);
  EXPECT_EQ(failed.output, "");
  EXPECT_EQ(failed.iterations, 1u);
  EXPECT_EQ(failed.conversation.turns.size(), 2u);
  EXPECT_FALSE(failed.provider_response);
}

// Hooks that block their thread run on the blocking pool, never on a worker,
// and what they answer is used as from any other hook.
TEST(HookPoints, BlockingHooksRunOnThePoolAndAnswerAsUsual) {
  LoopFixture fixture;
  agent_add_tool(fixture.agent, std::make_shared<ScriptedTool>("echo", hook_test_echo));
  std::vector<std::string> threads;
  auto note_thread = [&threads] {
    threads.push_back(runtime::Runtime::current() != nullptr ? "worker"
                      : runtime::on_blocking_pool_thread()   ? "pool"
                                                             : "other");
  };
  auto hook = hook_test_new();
  hook->blocking = true;
  hook->on_before_agent = [&](const CallbackContext&, const std::string& input) -> HookOutcome<std::string> {
    note_thread();
    return HookReplace<std::string>{input + " again"};
  };
  hook->on_before_tool = [&](const CallbackContext&, const Json&) -> HookOutcome<Json> {
    note_thread();
    return HookReplace<Json>{Json{{"replaced", true}}};
  };
  hook->on_after_tool = [&](const CallbackContext&, const ToolCallOutcome& outcome) -> HookOutcome<Json> {
    note_thread();
    return HookReplace<Json>{Json{{"seen", std::get<Json>(outcome)}}};
  };
  fixture.agent.hooks.before_agent.push_back(hook);
  fixture.agent.hooks.before_tool.push_back(hook);
  fixture.agent.hooks.after_tool.push_back(hook);
  fixture.provider->push(chat_text_and_calls("", {{"c1", "echo", R"({"x":1})"}}));
  fixture.provider->push(chat_text_and_calls("done"));
  const AgentRun run = fixture.run("hello");
  EXPECT_EQ(run.output, "done");
  EXPECT_EQ(std::get<UserTurn>(run.conversation.turns.at(0)).content, "hello again");
  EXPECT_EQ(std::get<ToolResultTurn>(run.conversation.turns.at(2)).content.dump(), R"({"seen":{"replaced":true}})");
  EXPECT_EQ(threads, (std::vector<std::string>{"pool", "pool", "pool"}));
}

// The run's time-out ends the wait for a blocking hook that does not return.
TEST(HookPoints, TheTimeOutEndsTheWaitForABlockingHook) {
  LoopFixture fixture;
  fixture.agent.run_config.timeout = std::chrono::milliseconds(50);
  auto hook = hook_test_new();
  hook->blocking = true;
  hook->on_before_agent = [](const CallbackContext&, const std::string&) -> HookOutcome<std::string> {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return HookKeep{};
  };
  fixture.agent.hooks.before_agent.push_back(hook);
  const auto start = std::chrono::steady_clock::now();
  const AgentLoopError failure = fixture.run_failure();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_TRUE(std::holds_alternative<AgentLoopError::Timeout>(failure.failure())) << failure.what();
  // Let the hook end before the fixture goes.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

}  // namespace
}  // namespace velk::agent
