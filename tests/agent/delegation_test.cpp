#include "agent/agent_delegate_tool.hpp"
#include "agent/delegation_context.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "agent_loop_fakes.hpp"

namespace velk::agent {
namespace {

using namespace velk::agent::testing;

// Agents that share one scripted provider and one journal.
struct DelegationFixture {
  LoopFixture base;

  std::shared_ptr<Agent> agent(const std::string& id) {
    auto made = std::make_shared<Agent>(base.agent);
    made->id = id;
    return made;
  }
  void delegate(Agent& from, const std::shared_ptr<const Agent>& to) {
    agent_add_tool(from, std::make_shared<AgentDelegateTool>(to, base.registry(), "ask_" + to->id, "ask",
                                                             Json{{"type", "object"}}, Json::object()));
  }
  AgentRun run(const std::shared_ptr<const Agent>& outer) {
    return runtime::block_on(runtime::shared_runtime(), run_agent(outer, "go", std::nullopt, base.registry()));
  }
  // The last message of the request at `index`.
  std::string last_message(std::size_t index) {
    return loop_fake_chat_messages(base.provider->requests().at(index)).back();
  }
};

TEST(AgentDelegation, DelegationStopsPastThreeNestedLevels) {
  DelegationFixture fixture;
  auto a = fixture.agent("a"), b = fixture.agent("b"), c = fixture.agent("c"), d = fixture.agent("d"),
       e = fixture.agent("e");
  fixture.delegate(*d, e);
  fixture.delegate(*c, d);
  fixture.delegate(*b, c);
  fixture.delegate(*a, b);
  for (const char* next : {"b", "c", "d", "e"}) {
    fixture.base.provider->push(chat_text_and_calls("", {{"call", std::string("ask_") + next, R"({"input":"x"})"}}));
  }
  for (const char* done : {"d done", "c done", "b done", "a done"})
    fixture.base.provider->push(chat_text_and_calls(done));
  const AgentRun run = fixture.run(a);
  EXPECT_EQ(run.output, "a done");
  // Requests: a, b, c, d, then d again with the refusal, c, b, a.
  ASSERT_EQ(fixture.base.provider->requests().size(), 8u);
  EXPECT_EQ(fixture.last_message(4),
            R"({"role":"tool","content":"{\"code\":\"DRUNE_TOOL_500_CALL\",\"error\":\"tool invocation failed during )"
            R"(execution: agent delegation depth exceeded for chain: [\\\"b\\\", \\\"c\\\", \\\"d\\\", \\\"e\\\"]\"}",)"
            R"("tool_call_id":"call"})");
  EXPECT_EQ(fixture.last_message(5), R"({"role":"tool","content":"\"d done\"","tool_call_id":"call"})");
}

TEST(AgentDelegation, FailuresOfTheDelegatedRunAreFailedToolResults) {
  struct DelegationCase {
    std::string name;
    std::string arguments;
    std::function<void(Agent&)> prepare;
    std::string content;
  };
  const std::vector<DelegationCase> cases = {
      {"input not a string", R"({"input":5})", [](Agent&) {},
       R"({"code":"DRUNE_TOOL_422_INPUT","error":"tool invocation input did not match the declared input schema: )"
       R"x(missing 'input' field (AgentDelegateTool requires string input)"})x"},
      {"delegated run out of iterations", R"({"input":"x"})", [](Agent& inner) { inner.run_config.max_iterations = 0; },
       R"({"code":"DRUNE_TOOL_500_CALL","error":"tool invocation failed during execution: agent 'inner' exceeded max )"
       R"x(iterations (0)"})x"},
      {"delegated run aborted by a hook", R"({"input":"x"})",
       [](Agent& inner) {
         auto hook = std::make_shared<ScriptedHook>();
         hook->on_before_agent = [](const CallbackContext&, const std::string&) -> HookOutcome<std::string> {
           return HookFail{loop_fake_hook_error("refused")};
         };
         inner.hooks.before_agent.push_back(hook);
       },
       R"({"code":"VELK_AGENT_422_VALIDATION","error":"tool invocation failed with structured metadata: refused"})"},
  };
  for (const DelegationCase& c : cases) {
    DelegationFixture fixture;
    auto outer = fixture.agent("outer");
    auto inner = fixture.agent("inner");
    c.prepare(*inner);
    fixture.delegate(*outer, inner);
    fixture.base.provider->push(chat_text_and_calls("", {{"call", "ask_inner", c.arguments}}));
    fixture.base.provider->push(chat_text_and_calls("outer done"));
    const AgentRun run = fixture.run(outer);
    EXPECT_EQ(run.output, "outer done") << c.name;
    const auto& result = std::get<ToolResultTurn>(run.conversation.turns.at(2));
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_EQ(result.content.dump(), c.content) << c.name;
  }
}

TEST(AgentDelegation, TheContextBelongsToTheTask) {
  EXPECT_EQ(current_delegation_context(), nullptr);
  DelegationFixture fixture;
  auto outer = fixture.agent("outer");
  auto inner = fixture.agent("inner");
  // The inner agent's tool notes the context it runs in.
  std::mutex seen_mutex;
  std::vector<std::string> seen;
  agent_add_tool(*inner, std::make_shared<ScriptedTool>(
                             "probe",
                             [&](const Json& arguments) {
                               const DelegationContext* context = current_delegation_context();
                               std::lock_guard<std::mutex> hold(seen_mutex);
                               seen.push_back(context == nullptr
                                                  ? "none"
                                                  : std::to_string(context->depth) + " " + context->chain.front() +
                                                        " " + std::to_string(context->chain.size()));
                               return arguments;
                             },
                             std::chrono::milliseconds(20)));
  auto inner_provider = std::make_shared<ScriptedProvider>();
  for (int i = 0; i < 2; ++i) inner_provider->push(chat_text_and_calls("", {{"p", "probe", "{}"}}));
  for (int i = 0; i < 2; ++i) inner_provider->push(chat_text_and_calls("inner done"));
  auto inner_registry = std::make_shared<drune::ProviderRegistry>();
  inner_registry->register_client(inner_provider);
  inner->provider_registry = inner_registry;
  fixture.delegate(*outer, inner);
  // Two delegate calls in progress at once: each runs at depth 1.
  fixture.base.provider->push(
      chat_text_and_calls("", {{"c1", "ask_inner", R"({"input":"x"})"}, {"c2", "ask_inner", R"({"input":"y"})"}}));
  fixture.base.provider->push(chat_text_and_calls("outer done"));
  const AgentRun run = fixture.run(outer);
  EXPECT_EQ(run.output, "outer done");
  EXPECT_TRUE(std::get<ToolResultTurn>(run.conversation.turns.at(2)).ok);
  EXPECT_TRUE(std::get<ToolResultTurn>(run.conversation.turns.at(3)).ok);
  EXPECT_EQ(seen, (std::vector<std::string>{"1 inner 1", "1 inner 1"}));
  EXPECT_EQ(current_delegation_context(), nullptr);
}

// Sibling delegate calls of one answer never see each other's context: each
// runs at depth 1, whatever order they end in.
TEST(AgentDelegation, SiblingCallsDoNotNest) {
  constexpr int kCalls = 100;
  for (int round = 0; round < 5; ++round) {
    DelegationFixture fixture;
    auto outer = fixture.agent("outer");
    auto inner = fixture.agent("inner");
    auto inner_provider = std::make_shared<ScriptedProvider>();
    for (int i = 0; i < kCalls; ++i) {
      inner_provider->push(chat_text_and_calls("inner done", {}, std::chrono::milliseconds((i * 7 + round) % 5)));
    }
    auto inner_registry = std::make_shared<drune::ProviderRegistry>();
    inner_registry->register_client(inner_provider);
    inner->provider_registry = inner_registry;
    fixture.delegate(*outer, inner);
    std::vector<std::vector<std::string>> calls;
    for (int i = 0; i < kCalls; ++i) calls.push_back({"c" + std::to_string(i), "ask_inner", R"({"input":"x"})"});
    fixture.base.provider->push(chat_text_and_calls("", calls));
    fixture.base.provider->push(chat_text_and_calls("outer done"));
    const AgentRun run = fixture.run(outer);
    ASSERT_EQ(run.output, "outer done");
    for (int i = 0; i < kCalls; ++i) {
      const auto& result = std::get<ToolResultTurn>(run.conversation.turns.at(2 + i));
      EXPECT_TRUE(result.ok) << "round " << round << ", call " << i << ": " << result.content.dump();
    }
  }
}

}  // namespace
}  // namespace velk::agent
