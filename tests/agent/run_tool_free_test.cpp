#include "agent/run_tool_free.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/run_frame.hpp"
#include "agent_loop_fakes.hpp"
#include "drune/kuv/kuv_request.hpp"
#include "drune/kuv/kuv_response.hpp"

namespace velk::agent {
namespace {

using namespace velk::agent::testing;

using ToolFreeVariables = std::vector<std::pair<std::string, std::string>>;

AgentRun tool_free_run(LoopFixture& fixture, const spec::PromptSpec& prompt, ToolFreeVariables variables,
                       std::shared_ptr<const drune::ProviderRegistry> registry = nullptr) {
  auto agent = std::make_shared<const Agent>(fixture.agent);
  return runtime::block_on(runtime::shared_runtime(),
                           run_framed(*agent, run_tool_free(agent, prompt, std::move(variables),
                                                            registry ? std::move(registry) : fixture.registry())));
}

std::string tool_free_failure(LoopFixture& fixture, const spec::PromptSpec& prompt, ToolFreeVariables variables) {
  try {
    tool_free_run(fixture, prompt, std::move(variables));
  } catch (const AgentLoopError& error) {
    return error.what();
  }
  return "no failure";
}

spec::PromptSpec tool_free_chat_prompt() {
  return loop_fake_prompt("openai", spec::PromptFormat::ChatCompletion,
                          R"({"messages": [{"role": "user", "content": "Rate ${thing}"}]})");
}

TEST(RunToolFree, RendersTheVariablesAndRunsFromThePromptsOwnMessages) {
  LoopFixture fixture;
  fixture.provider->push(chat_text_and_calls("five"));
  const AgentRun run = tool_free_run(fixture, tool_free_chat_prompt(), {{"thing", "tea"}});
  EXPECT_EQ(run.output, "five");
  EXPECT_EQ(loop_fake_chat_messages(fixture.provider->requests().at(0)),
            std::vector<std::string>{R"({"role":"user","content":"Rate tea"})"});
  const auto entries = fixture.journal->entries();
  EXPECT_EQ(std::get<RunStarted>(entries.front()), (RunStarted{"a1", "", std::nullopt}));
  EXPECT_EQ(loop_fake_entry_text(entries.back()), "RunCompleted ModelStopped 1");
}

TEST(RunToolFree, RefusalsBeforeAnyModelCall) {
  LoopFixture fixture;
  EXPECT_EQ(tool_free_failure(fixture, tool_free_chat_prompt(), {}),
            "agent 'a1' prompt rendering failed: render variable missing: thing");
  EXPECT_EQ(
      tool_free_failure(
          fixture, loop_fake_prompt("anthropic", spec::PromptFormat::Messages, R"({"max_tokens": 5, "messages": []})"),
          {}),
      "agent 'a1' bound to OpenAi cannot run a prompt for Anthropic");
  fixture.provider->push(chat_text_and_calls("", {{"c1", "search", "{}"}}));
  EXPECT_EQ(tool_free_failure(fixture, tool_free_chat_prompt(), {{"thing", "tea"}}),
            "tool 'search' is not attached to this agent");
}

// A kuv agent whose scripted judge answers two questions.
struct KuvFixture {
  LoopFixture loop;
  std::shared_ptr<ScriptedProvider> judge =
      std::make_shared<ScriptedProvider>(drune::ProviderName{drune::ProviderName::Kind::Kuv, ""});
  spec::PromptSpec prompt;

  KuvFixture() {
    prompt.request = drune::KuvRequest{};
    prompt.provider = drune::ProviderName{drune::ProviderName::Kind::Kuv, ""};
    loop.agent.prompt = std::make_shared<const spec::PromptSpec>(prompt);
    judge->push(ScriptedAnswer{drune::ProviderResponse(record::read_from_value<drune::KuvResponse>(Json::parse(
                                   R"({"model": "k", "answers": {"b": {"type": "noul", "noul": 1},
                                       "a": {"type": "score", "score": 0.5, "legend": {"y": "yes", "n": "no"}}}})"))),
                               std::nullopt,
                               {}});
  }
  std::shared_ptr<const drune::ProviderRegistry> registry() const {
    auto registry = std::make_shared<drune::ProviderRegistry>();
    registry->register_client(judge);
    return registry;
  }
};

TEST(RunToolFree, AKuvPromptAnswersInOneCallWithoutHooks) {
  KuvFixture fixture;
  fixture.loop.agent.run_config.max_iterations = 0;
  int hook_calls = 0;
  auto hook = std::make_shared<ScriptedHook>();
  hook->on_before_model = [&](const CallbackContext&,
                              const drune::ProviderRequest&) -> HookOutcome<drune::ProviderRequest> {
    ++hook_calls;
    return HookKeep{};
  };
  hook->on_after_agent = [&](const CallbackContext&, const AgentRun&) -> HookOutcome<AgentRun> {
    ++hook_calls;
    return HookKeep{};
  };
  fixture.loop.agent.hooks.before_model.push_back(hook);
  fixture.loop.agent.hooks.after_agent.push_back(hook);
  const AgentRun run = tool_free_run(fixture.loop, fixture.prompt, {}, fixture.registry());
  EXPECT_EQ(run.output,
            R"({"a":{"type":"score","score":0.5,"legend":{"n":"no","y":"yes"}},"b":{"type":"noul","noul":1.0}})");
  EXPECT_EQ(run.iterations, 1u);
  EXPECT_EQ(run.finish_reason, FinishReason::ModelStopped);
  EXPECT_TRUE(run.conversation.turns.empty());
  EXPECT_TRUE(run.provider_response);
  EXPECT_EQ(hook_calls, 0);
  EXPECT_EQ(loop_fake_entry_texts(fixture.loop.journal->entries()),
            (std::vector<std::string>{"RunStarted a1", "ModelCalled kuv  0", "ModelAnswered Stop 0",
                                      "RunCompleted ModelStopped 1"}));
}

TEST(RunToolFree, AKuvAgentWithToolsIsRefused) {
  KuvFixture fixture;
  agent_add_tool(fixture.loop.agent, std::make_shared<ScriptedTool>("t", [](const Json& j) { return j; }));
  try {
    tool_free_run(fixture.loop, fixture.prompt, {}, fixture.registry());
    FAIL() << "ran";
  } catch (const AgentLoopError& error) {
    EXPECT_STREQ(error.what(), "agent 'a1' prompt rendering failed: a Kuv systemone Agent cannot call tools");
  }
  EXPECT_TRUE(fixture.judge->requests().empty());
  EXPECT_EQ(loop_fake_entry_texts(fixture.loop.journal->entries()),
            (std::vector<std::string>{"RunStarted a1", "RunFailed DRUNE_AGENT_422_PROMPT"}));
}

}  // namespace
}  // namespace velk::agent
