#include <gtest/gtest.h>

#include <string>

#include "spec/card/verification_refs.hpp"

namespace velk::spec {
namespace {

const Json kVerifierRef = {{"kind", "Verifier"}, {"name", "judge-check"}, {"version", "1.0.0"}};

std::string paths_of(const std::vector<VerificationRefs>& entries) {
  std::string text;
  for (const auto& entry : entries) {
    text += entry.path + ":" + std::to_string(entry.refs.size()) + (entry.inline_judge ? ":inline" : "") + " ";
  }
  return text;
}

std::vector<VerificationRefs> collect(CardKind kind, const Json& spec) {
  return collect_verification_refs(deserialize_card_spec(kind, spec));
}

Json judge_task(const std::string& id, const Json& judge_ref) {
  return Json{{"kind", "llm_judge"}, {"id", id}, {"judge_ref", judge_ref}, {"expected", 1}, {"operator", "equals"}};
}

Json inline_agent(int bindings) {
  Json list = Json::array();
  for (int i = 0; i < bindings; ++i) list.push_back({{"verifier", kVerifierRef}});
  return Json{{"prompt", "prompts/judge.yaml"}, {"execution_route", {{"kind", "native"}}}, {"verified_by", list}};
}

TEST(VerificationRefs, AgentCardsHoldTheirOwnBindings) {
  EXPECT_EQ(paths_of(collect(CardKind::Agent, inline_agent(2))), "spec.verified_by:2 ");
  EXPECT_EQ(paths_of(collect(CardKind::Agent, inline_agent(0))), "spec.verified_by:0 ");
}

TEST(VerificationRefs, ServiceListsThenComponentsInOrder) {
  Json component = {{"alias", "a"}, {"ref", "cards/a.yaml"}};
  Json bound = component;
  bound["verified_by"] = Json::array({{{"verifier", kVerifierRef}}});
  const Json service = {{"verified_by", Json::array({{{"verifier", kVerifierRef}}, {{"verifier", "v.yaml"}}})},
                        {"components", Json::array({component, bound, component})}};
  EXPECT_EQ(paths_of(collect(CardKind::Service, service)),
            "spec.verified_by:2 spec.components[0].verified_by:0 spec.components[1].verified_by:1 "
            "spec.components[2].verified_by:0 ");
  EXPECT_EQ(paths_of(collect(CardKind::Service, Json::object())), "spec.verified_by:0 ");
}

TEST(VerificationRefs, InlineJudgesOfAVerifier) {
  const Json agent_ref = {{"kind", "Agent"}, {"name", "judge"}, {"version", "1.0.0"}};
  const Json eval = {{"implementation",
                      {{"kind", "eval"},
                       {"spec",
                        {{"tasks",
                          {{"t2", judge_task("t2", inline_agent(1))},
                           {"t1", judge_task("t1", inline_agent(0))},
                           {"t3", judge_task("t3", agent_ref)}}}}}}}};
  EXPECT_EQ(paths_of(collect(CardKind::Verifier, eval)),
            "spec.implementation.spec.tasks[t1].LlmJudge.judge_ref.verified_by:0:inline "
            "spec.implementation.spec.tasks[t2].LlmJudge.judge_ref.verified_by:1:inline ");

  const Json task_inline = {{"implementation", {{"kind", "task"}, {"spec", judge_task("only", inline_agent(2))}}}};
  EXPECT_EQ(paths_of(collect(CardKind::Verifier, task_inline)),
            "spec.implementation.spec.judge_ref.verified_by:2:inline ");
  const Json task_by_ref = {{"implementation", {{"kind", "task"}, {"spec", judge_task("only", agent_ref)}}}};
  EXPECT_EQ(paths_of(collect(CardKind::Verifier, task_by_ref)), "");
}

TEST(VerificationRefs, OtherKindsGiveNoEntry) {
  EXPECT_EQ(paths_of(collect(CardKind::Policy, Json::object())), "");
  EXPECT_EQ(paths_of(collect(CardKind::Mcp, Json{{"server_name", "s"}})), "");
}

}  // namespace
}  // namespace velk::spec
