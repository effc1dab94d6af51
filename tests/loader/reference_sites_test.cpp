#include "loader/reference_sites.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_fixtures.hpp"
#include "loader/card_submission.hpp"
#include "spec/graph/spec_walk.hpp"

namespace velk::loader {
namespace {

using fixtures::diagnostic_lines;
using Lines = std::vector<std::string>;

const char* const kUid = "01890a5d-ac96-774b-bcce-b302099a8057";

Json card_ref_json(const std::string& kind, const std::string& name, bool with_space = true, bool with_uid = false) {
  Json ref = {{"kind", kind}, {"name", name}, {"version", "1.0.0"}};
  if (with_space) ref["space"] = "team";
  if (with_uid) ref["uid"] = kUid;
  return ref;
}

const Json kPrompt = Json::parse(R"({"provider": "openai", "model": "gpt-4o", "format": "chat_completion",
    "body": {"messages": [{"role": "user", "content": "Judge"}]}})");

LoadedCard loaded(spec::CardKind kind, const Json& spec_value) {
  LoadedCard card;
  card.source_path = "/w/card.yml";
  card.kind = kind;
  card.spec = spec::parse_card_spec(kind, spec_value);
  return card;
}

Lines site_labels(LoadedCard card) {
  Lines labels;
  visit_reference_sites(card.spec, [&](const ReferenceSite& site) { labels.push_back(site.label); });
  return labels;
}

Lines graph_labels(const LoadedCard& card) {
  Lines labels;
  for (const spec::SpecRefHolder& holder : spec::spec_ref_holders(card.spec)) labels.push_back(holder.label);
  return labels;
}

// Specs with reference sites of every form, nested as deep as they go.
std::vector<LoadedCard> rich_cards() {
  const Json binding = {{"verifier", card_ref_json("Verifier", "check")},
                        {"runs_on", {{"kind", "observations_ready"}}},
                        {"on_failure", {card_ref_json("Operator", "page"), "ops/page.yml"}}};
  const Json inline_judge = {{"prompt", "prompts/judge.yml"},
                             {"execution_route", {{"kind", "native"}}},
                             {"verified_by", {{{"verifier", card_ref_json("Verifier", "check")}}}}};
  const Json task = {
      {"kind", "llm_judge"}, {"id", "b"}, {"judge_ref", inline_judge}, {"expected", 1}, {"operator", "equals"}};
  Json other_task = task;
  other_task["id"] = "a";
  other_task["judge_ref"] = "agents/judge.yml";
  return {
      loaded(spec::CardKind::Service,
             {{"verified_by", {binding}},
              {"components",
               {{{"alias", "main"}, {"ref", "agents/main.yml"}, {"verified_by", {binding, binding}}},
                {{"alias", "side"}, {"ref", card_ref_json("Model", "churn")}}}}}),
      loaded(spec::CardKind::Verifier,
             {{"implementation",
               {{"kind", "eval"}, {"spec", {{"dataset", "data.yml"}, {"tasks", {{"b", task}, {"a", other_task}}}}}}}}),
      loaded(spec::CardKind::Verifier, {{"implementation", {{"kind", "task"}, {"spec", task}}}}),
      loaded(spec::CardKind::Agent,
             {{"prompt", kPrompt}, {"execution_route", {{"kind", "native"}}}, {"verified_by", {binding}}}),
      loaded(spec::CardKind::Audit,
             {{"evidence_refs", {"e.yml"}}, {"policy_refs", {"p.yml"}}, {"subject_refs", {"s.yml", "t.yml"}}}),
  };
}

TEST(ReferenceSites, TheSameSitesInTheSameOrderAsTheCardGraph) {
  for (const LoadedCard& card : rich_cards()) {
    const Lines labels = site_labels(card);
    EXPECT_FALSE(labels.empty());
    EXPECT_EQ(labels, graph_labels(card));
  }
  EXPECT_EQ(site_labels(rich_cards()[1]),
            (Lines{"spec.implementation.spec.dataset", "spec.implementation.spec.tasks[a].LlmJudge.judge_ref",
                   "spec.implementation.spec.tasks[b].LlmJudge.judge_ref",
                   "spec.implementation.spec.tasks[b].LlmJudge.judge_ref.prompt",
                   "spec.implementation.spec.tasks[b].LlmJudge.judge_ref.verified_by[0].verifier"}));
}

TEST(ReferenceSites, ASiteRewrittenToItsSiblingFormIsNoLongerAPath) {
  LoadedCard card = loaded(spec::CardKind::Model, Json::parse(R"({"interface": {"kind": "Sklearn",
      "meta": {"framework_version": "1.4"}}, "task_type": "Regression",
      "signature": {"inputs": [["x", "int8"]], "outputs": [["y", "float32"]]}, "card_refs": ["data.yml"]})"));
  spec::CardRef target;
  target.kind = spec::CardKind::Data;
  target.name = spec::CardName::parse("rows");
  target.version = spec::VersionBlock::parse("1.0.0");
  target.space = spec::SpaceName::parse("team");
  visit_reference_sites(card.spec, [&](const ReferenceSite& site) {
    ASSERT_NE(site_path(site.value), nullptr);
    EXPECT_EQ(*site_path(site.value), "data.yml");
    set_site_sibling(site.value, target);
    EXPECT_EQ(site_path(site.value), nullptr);
    EXPECT_EQ(*site_card(site.value), target);
  });
  EXPECT_EQ(to_card_submission(card).spec["card_refs"], Json::parse(R"([{"sibling": {"kind": "Data", "name": "rows",
      "version": "1.0.0", "space": "team"}}])"));
}

TEST(ReferenceChecks, EachFailingSiteInOrder) {
  LoaderDiagnostics none;
  check_card_references(loaded(spec::CardKind::Agent, {{"prompt", kPrompt}, {"execution_route", {{"kind", "native"}}}}),
                        none);
  check_card_references(loaded(spec::CardKind::Policy, Json::object()), none);
  EXPECT_TRUE(none.empty());

  LoaderDiagnostics found;
  check_card_references(loaded(spec::CardKind::Agent, {{"prompt", card_ref_json("Prompt", "greeting", false)},
                                                       {"execution_route", {{"kind", "native"}}}}),
                        found);
  check_card_references(
      loaded(spec::CardKind::Service, {{"components",
                                        {{{"alias", "a"}, {"ref", card_ref_json("Model", "churn")}},
                                         {{"alias", "b"}, {"ref", card_ref_json("Model", "other", false, true)}}}}}),
      found);
  check_card_references(rich_cards()[2], found);
  EXPECT_EQ(
      diagnostic_lines(found),
      (Lines{
          "VELK_LOADER_400_INVALID_ENVELOPE | reference has no resolved space at spec.prompt | card.yml",
          "VELK_LOADER_400_INVALID_ENVELOPE | reference at spec.components[1].ref must omit server-managed uid | card.yml",
          "VELK_REGISTRY_400_UNRESOLVED_PATH_REF | unresolved path reference at "
          "spec.implementation.spec.judge_ref.prompt | card.yml"}));
  EXPECT_EQ(found[2].details, Json({{"field", "spec.implementation.spec.judge_ref.prompt"}}));
  EXPECT_FALSE(found[0].details);
}

TEST(CardSubmissions, ConvertingTwiceGivesEqualSubmissions) {
  for (const LoadedCard& card : rich_cards()) EXPECT_EQ(to_card_submission(card), to_card_submission(card));
  const CardSubmission audit = to_card_submission(rich_cards()[4]);
  EXPECT_EQ(audit.kind, spec::CardKind::Audit);
  EXPECT_EQ(audit.spec["subject_refs"], Json::parse(R"(["s.yml", "t.yml"])"));
}

TEST(CardSubmissions, ASpecTheWriterRefusesIsAnEnvelopeDiagnostic) {
  LoadedCard audit = rich_cards()[4];
  std::get<spec::PathRef>(audit.spec.get<spec::AuditSpec>().subject_refs[0].form).path = "caf\xE9.yml";
  try {
    to_card_submission(audit);
    ADD_FAILURE() << "a path that is not UTF-8 was written";
  } catch (const LoaderFailure& failure) {
    EXPECT_EQ(diagnostic_lines(failure.diagnostics()),
              Lines{"VELK_LOADER_400_INVALID_ENVELOPE | Unable to serialize Audit spec: path contains invalid UTF-8 "
                    "characters | card.yml"});
  }
}

}  // namespace
}  // namespace velk::loader
