// An agent projected onto its Agent card: the fields it copies, the
// defaults it puts in, the run_config it writes, and the two checks.

#include "agent/card/agent_card_projection.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "agent/card/agent_card_documents.hpp"
#include "agent_card_fixtures.hpp"

namespace velk::agent {
namespace {

using Limits = spec::AgentRunConfigSpec;

TEST(ProjectAgentCard, CopiesTheAgentAndPutsInTheSpaceAndRoute) {
  const Agent agent = card_fixture_agent();
  const cards::AgentCard card = project_agent_card(agent);
  EXPECT_EQ(card.name, "planner");
  EXPECT_EQ(card.version, "0.3.0");
  EXPECT_EQ(card.space, "default");
  EXPECT_EQ(card.uid, "");
  EXPECT_TRUE(card.labels.empty());
  EXPECT_EQ(card_fixture_written(card.spec.prompt), card_fixture_written(agent.prompt_slot));
  EXPECT_EQ(card.spec.execution_route, spec::ExecutionRoute{spec::NativeRoute{}});
  EXPECT_TRUE(card.spec.tool_names.empty());
  EXPECT_EQ(card.spec.run_config, (Limits{10, 8, std::nullopt, std::nullopt}));
  EXPECT_TRUE(card.spec.verified_by.empty());
}

TEST(ProjectAgentCard, CopiesACardIdentityRouteToolsAndBindings) {
  const spec::AgentSpec loaded =
      card_fixture_spec(R"({"prompt":{"kind":"Prompt","name":"greeter","version":"1.0.0","space":"team"},)"
                        R"("execution_route":{"kind":"velk_gateway","deployment":"prod-east"},)"
                        R"("verified_by":[{"verifier":{"kind":"Verifier","name":"judge","version":"2.0.0"}}]})");
  Agent agent = card_fixture_agent();
  agent.prompt_slot = loaded.prompt;
  agent.execution_route = loaded.execution_route;
  agent.verified_by = loaded.verified_by;
  agent.space = "team";
  agent.card_uid = "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d";
  agent.labels = {{"team", "search"}, {"env", "dev"}};
  agent.annotations = {{"note", "line one\nline two"}};
  agent.tool_names = {"search", "calc", "search"};

  const cards::AgentCard card = project_agent_card(agent);
  EXPECT_EQ(card.space, "team");
  EXPECT_EQ(card.uid, "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d");
  EXPECT_EQ(card.labels, agent.labels);
  EXPECT_EQ(card.annotations, agent.annotations);
  EXPECT_EQ(card_fixture_written(card.spec.prompt), card_fixture_written(loaded.prompt));
  EXPECT_EQ(card.spec.execution_route, loaded.execution_route);
  EXPECT_EQ(card.spec.tool_names, (std::vector<std::string>{"search", "calc", "search"}));
  EXPECT_EQ(card.spec.verified_by, loaded.verified_by);
}

TEST(ProjectAgentCard, AnEmptySpaceOrUidIsTakenAsGiven) {
  Agent agent = card_fixture_agent();
  agent.space = "";
  agent.card_uid = "";
  const cards::AgentCard card = project_agent_card(agent);
  EXPECT_EQ(card.space, "");
  EXPECT_EQ(card.uid, "");
}

TEST(ProjectAgentCard, RefusesAMissingNameBeforeAMissingVersion) {
  const VelkErrorOutcome missing_name{"VELK_AGENT_422_MISSING_NAME", "AgentCard name is required before saving",
                                      Json{{"field", "metadata.name"}}};
  const VelkErrorOutcome missing_version{"VELK_AGENT_422_MISSING_VERSION",
                                         "AgentCard version is required before saving",
                                         Json{{"field", "metadata.version"}}};
  const Agent neither = card_fixture_agent(std::nullopt, std::nullopt);
  const Agent no_version = card_fixture_agent("planner", std::nullopt);
  const Agent no_name = card_fixture_agent(std::nullopt, "0.3.0");
  EXPECT_EQ(card_fixture_card_error([&] { project_agent_card(neither); }), missing_name);
  EXPECT_EQ(card_fixture_card_error([&] { project_agent_card(no_name); }), missing_name);
  EXPECT_EQ(card_fixture_card_error([&] { project_agent_card(no_version); }), missing_version);
}

struct RunConfigCase {
  const char* name;
  RunConfig effective;
  std::optional<Limits> declared;
  Limits written;
};

RunConfig projection_limits(std::uint32_t iterations, std::optional<std::uint64_t> cap,
                            std::optional<std::uint64_t> recent = std::nullopt,
                            std::optional<std::chrono::nanoseconds> timeout = std::nullopt) {
  return RunConfig{iterations, cap, recent, timeout};
}

TEST(ProjectRunConfig, WritesTheEffectiveLimitsOrTheFormTheCardDeclared) {
  using std::nullopt;
  using namespace std::chrono_literals;
  const RunConfigCase cases[] = {
      {"built in code", RunConfig{}, nullopt, {10, 8, nullopt, nullopt}},
      {"cap set to None", projection_limits(10, nullopt), nullopt, {10, nullopt, nullopt, nullopt}},
      {"every limit", projection_limits(3, 2, 20, 1500ms), nullopt, {3, 2, 20, 1500}},
      {"time-out truncated to milliseconds",
       projection_limits(10, 8, nullopt, 1500999us),
       nullopt,
       {10, 8, nullopt, 1500}},
      {"card that gave only a time-out",
       projection_limits(10, 8, nullopt, 1500ms),
       Limits{nullopt, nullopt, nullopt, 1500},
       {nullopt, nullopt, nullopt, 1500}},
      {"card's iterations changed",
       projection_limits(12, 8, nullopt, 1500ms),
       Limits{nullopt, nullopt, nullopt, 1500},
       {12, nullopt, nullopt, 1500}},
      {"card's cap changed", projection_limits(10, 4), Limits{}, {nullopt, 4, nullopt, nullopt}},
      {"card's cap set to None", projection_limits(10, nullopt), Limits{}, {nullopt, nullopt, nullopt, nullopt}},
      {"card that wrote the defaults", RunConfig{}, Limits{10, 8, nullopt, nullopt}, {10, 8, nullopt, nullopt}},
      {"card's own limits kept", projection_limits(3, 2), Limits{3, 2, nullopt, nullopt}, {3, 2, nullopt, nullopt}},
      {"card's own cap moved back to the default",
       RunConfig{},
       Limits{nullopt, 2, nullopt, nullopt},
       {nullopt, 8, nullopt, nullopt}},
  };
  for (const RunConfigCase& c : cases) {
    EXPECT_EQ(project_run_config(c.effective, c.declared), c.written) << c.name;
  }
}

TEST(ProjectAgentCard, UsesTheCardsDeclaredRunConfig) {
  Agent agent = card_fixture_agent();
  agent.card_run_config = Limits{std::nullopt, std::nullopt, std::nullopt, 1500};
  agent.run_config.timeout = std::chrono::milliseconds(1500);
  EXPECT_EQ(project_agent_card(agent).spec.run_config, (Limits{std::nullopt, std::nullopt, std::nullopt, 1500}));
}

TEST(ValidateRegistrable, RefusesRuntimeToolsOnlyAndListsThemInOrder) {
  const Agent bare = card_fixture_agent(std::nullopt, std::nullopt);
  EXPECT_NO_THROW(validate_registrable(bare));

  Agent with_tools = card_fixture_agent("ab", std::nullopt);
  with_tools.tool_names = {"search", "calc"};
  EXPECT_EQ(card_fixture_card_error([&] { validate_registrable(with_tools); }),
            (VelkErrorOutcome{"VELK_AGENT_422_RUNTIME_LOCAL_TOOLS_NOT_REGISTRABLE",
                              "runtime-local tool names are not registrable",
                              Json{{"tool_names", Json::array({"search", "calc"})}}}));
}

}  // namespace
}  // namespace velk::agent
