// Agents rebuilt from Agent cards: the tools found by name in the
// process-wide registry, the prompt resolved after them, the limits with
// their defaults, and an agent saved and loaded back.

#include "agent/card/agent_from_card.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "agent/card/agent_card_documents.hpp"
#include "agent/card/agent_card_projection.hpp"
#include "agent_card_fixtures.hpp"
#include "support/scratch_directory.hpp"

namespace velk::agent {
namespace {

// The prompt of an inline slot; a reference fails as the registry of
// prompt cards, which is empty, does.
spec::PromptSpec from_card_inline_prompt(const spec::InlineableRef<spec::PromptSpec>& slot) {
  if (const auto* prompt = std::get_if<spec::PromptSpec>(&slot.form)) return *prompt;
  throw AgentCardError(AgentCardError::PromptCardNotFound{*spec::named_card(slot)});
}

cards::AgentCard from_card_card(std::string_view spec_json) {
  cards::AgentCard card;
  card.spec = card_fixture_spec(spec_json);
  card.name = "planner";
  card.version = "0.3.0";
  card.space = "default";
  return card;
}

std::string from_card_spec_with_tools(const std::string& names, std::string_view prompt = kCardFixturePrompt) {
  return R"({"prompt":)" + std::string(prompt) + R"(,"execution_route":{"kind":"native"},"tool_names":[)" + names +
         "]}";
}

TEST(AgentFromCard, TakesTheCardsIdentityAndTheLoopDefaults) {
  cards::AgentCard card = from_card_card(from_card_spec_with_tools(""));
  card.labels = {{"team", "search"}};
  const Agent agent = agent_from_card(card, &from_card_inline_prompt);
  EXPECT_EQ(agent.id, "planner");
  EXPECT_EQ(agent.name, "planner");
  EXPECT_EQ(agent.version, "0.3.0");
  EXPECT_EQ(agent.space, "default");
  EXPECT_EQ(agent.card_uid, std::nullopt);
  EXPECT_EQ(agent.labels, card.labels);
  EXPECT_EQ(agent.run_config, RunConfig{});
  EXPECT_EQ(agent.card_run_config, spec::AgentRunConfigSpec{});
  EXPECT_EQ(card_fixture_written(agent.prompt_slot), card_fixture_written(card.spec.prompt));
  ASSERT_TRUE(agent.prompt);
  EXPECT_EQ(card_fixture_written({*agent.prompt}), card_fixture_written(card.spec.prompt));
  EXPECT_EQ(agent.execution_route, spec::ExecutionRoute{spec::NativeRoute{}});
  EXPECT_TRUE(agent.tools.empty());
}

TEST(AgentFromCard, TakesTheLimitsTheCardSets) {
  cards::AgentCard card = from_card_card(
      R"({"prompt":)" + std::string(kCardFixturePrompt) +
      R"(,"execution_route":{"kind":"velk_gateway","deployment":"prod-east"},"run_config":{"timeout_ms":1500,"session_recent_limit":4}})");
  card.uid = "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d";
  const Agent agent = agent_from_card(card, &from_card_inline_prompt);
  EXPECT_EQ(agent.run_config, (RunConfig{10, 8, 4, std::chrono::milliseconds(1500)}));
  EXPECT_EQ(agent.card_run_config, (spec::AgentRunConfigSpec{std::nullopt, std::nullopt, 4, 1500}));
  EXPECT_EQ(agent.card_uid, "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d");
  EXPECT_EQ(agent.execution_route, card.spec.execution_route);
}

TEST(AgentFromCard, RefusesATimeOutTooLongToKeepAndTakesTheLongestThatFits) {
  const auto card_with_timeout = [](const std::string& milliseconds) {
    return from_card_card(R"({"prompt":)" + std::string(kCardFixturePrompt) +
                          R"(,"execution_route":{"kind":"native"},"run_config":{"timeout_ms":)" + milliseconds + "}}");
  };
  const Agent longest = agent_from_card(card_with_timeout("9223372036854"), &from_card_inline_prompt);
  EXPECT_EQ(longest.run_config.timeout, std::chrono::milliseconds(9223372036854));
  try {
    agent_from_card(card_with_timeout("9223372036855"), &from_card_inline_prompt);
    FAIL() << "a time-out past the longest was taken";
  } catch (const AgentCardError& error) {
    EXPECT_EQ(std::string(error.what()),
              "run_config.timeout_ms 9223372036855 is longer than the longest time-out a run can keep");
  }
}

TEST(AgentFromCard, FindsToolsByNameInTheProcessRegistryInOrder) {
  const std::string first = card_fixture_tool_name("first");
  const std::string second = card_fixture_tool_name("second");
  const AgentToolHandle first_tool = card_fixture_register(first);
  const AgentToolHandle second_tool = card_fixture_register(second);
  const Agent agent = agent_from_card(
      from_card_card(from_card_spec_with_tools("\"" + second + "\",\"" + first + "\",\"" + second + "\"")),
      &from_card_inline_prompt);
  EXPECT_EQ(agent.tool_names, (std::vector<std::string>{second, first, second}));
  EXPECT_EQ(agent.tools, (std::vector<AgentToolHandle>{second_tool, first_tool, second_tool}));
}

TEST(AgentFromCard, TheFirstMissingToolFailsBeforeThePrompt) {
  const std::string known = card_fixture_tool_name("known");
  card_fixture_register(known);
  const std::string scoped = card_fixture_tool_name("scoped");
  push_tool_registry_scope();
  registration_tool_registry().add(std::make_shared<CardFixtureTool>(scoped));
  const std::string prompt_ref = R"({"kind":"Prompt","name":"greeter","version":"1.0.0","space":"team"})";
  const VelkErrorOutcome outcome = card_fixture_card_error([&] {
    agent_from_card(
        from_card_card(from_card_spec_with_tools("\"" + known + "\",\"" + scoped + "\",\"other\"", prompt_ref)),
        &from_card_inline_prompt);
  });
  pop_tool_registry_scope();

  EXPECT_EQ(outcome.code, "VELK_AGENT_404_RUNTIME_LOCAL_TOOL_NOT_FOUND");
  EXPECT_EQ(outcome.message, "runtime-local tool `" + scoped + "` was not found");
  EXPECT_EQ(outcome.details["name"], scoped);
  const std::vector<std::string> available = outcome.details["available"].get<std::vector<std::string>>();
  EXPECT_TRUE(std::is_sorted(available.begin(), available.end()));
  EXPECT_EQ(std::count(available.begin(), available.end(), known), 1);
  EXPECT_EQ(std::count(available.begin(), available.end(), scoped), 0);

  const VelkErrorOutcome prompt = card_fixture_card_error([&] {
    agent_from_card(from_card_card(from_card_spec_with_tools("\"" + known + "\"", prompt_ref)),
                    &from_card_inline_prompt);
  });
  EXPECT_EQ(prompt.message, "Prompt Card not found: team/Prompt/greeter@1.0.0");
}

TEST(AgentFromCard, ASavedAgentLoadsBackAndProjectsToTheSameCard) {
  const testing::ScratchDirectory scratch;
  const std::string tool = card_fixture_tool_name("saved");
  card_fixture_register(tool);
  Agent agent = card_fixture_agent();
  agent.tool_names = {tool};
  agent.labels = {{"team", "search"}};
  agent.annotations = {{"note", "two\nlines"}};
  agent.run_config.timeout = std::chrono::milliseconds(2500);
  agent.run_config.max_iterations = 4;
  save_agent_card(agent, scratch.path() / "planner.yaml");

  const Agent loaded =
      agent_from_card(read_agent_card_yaml_file(scratch.path() / "planner.yaml"), &from_card_inline_prompt);
  EXPECT_EQ(project_agent_card(loaded), project_agent_card(agent));
  EXPECT_EQ(write_agent_card_yaml(loaded), write_agent_card_yaml(agent));
  EXPECT_EQ(loaded.run_config, agent.run_config);

  const Agent from_json =
      agent_from_card(read_agent_card_json(write_agent_card_json(project_agent_card(agent))), &from_card_inline_prompt);
  EXPECT_EQ(project_agent_card(from_json), project_agent_card(loaded));
}

TEST(AgentFromCard, ACardThatLeftDefaultsOutWritesThemOutAgain) {
  const cards::AgentCard card =
      from_card_card(R"({"prompt":)" + std::string(kCardFixturePrompt) +
                     R"(,"execution_route":{"kind":"native"},"run_config":{"timeout_ms":1500}})");
  Agent agent = agent_from_card(card, &from_card_inline_prompt);
  EXPECT_EQ(project_agent_card(agent).spec.run_config,
            (spec::AgentRunConfigSpec{std::nullopt, std::nullopt, std::nullopt, 1500}));
  agent.run_config.max_iterations = 12;
  EXPECT_EQ(project_agent_card(agent).spec.run_config,
            (spec::AgentRunConfigSpec{12, std::nullopt, std::nullopt, 1500}));
}

}  // namespace
}  // namespace velk::agent
