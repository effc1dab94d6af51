#include <gtest/gtest.h>

#include <cmath>

#include "zorv/compare/run_comparison.hpp"
#include "zorv/scoring/score_run.hpp"
#include "zorv/support/run_fixtures.hpp"

namespace velk::zorv {
namespace {

using testing::attestation;
using testing::card;
using testing::instant;

TEST(RunComparison, ClassifiesAgainstTheThresholdWithItsTolerance) {
  struct FlagCase {
    double baseline;
    double candidate;
    ChangeFlag flag;
  };
  const std::vector<FlagCase> cases = {
      {0.5, 0.55, ChangeFlag::Unchanged},         {0.5, 0.56, ChangeFlag::Improved},
      {0.56, 0.5, ChangeFlag::Regressed},         {0.05, 0.0, ChangeFlag::Unchanged},
      {0.0, 0.05, ChangeFlag::Unchanged},         {0.2, 0.9, ChangeFlag::Improved},
      {std::nan(""), 1.0, ChangeFlag::Unchanged},
  };
  for (const FlagCase& c : cases) {
    EXPECT_EQ(classify_change(c.candidate - c.baseline), c.flag) << c.baseline << " -> " << c.candidate;
  }
}

EvalResults run(std::string id,
                std::map<std::string, std::pair<std::string, std::vector<spec::AssertionResult>>> subjects) {
  ScenarioOutcome scenario;
  scenario.scenario_id = "records";
  scenario.started_at = instant("2026-03-01T09:15:02Z");
  for (auto& [key, entry] : subjects) {
    SubjectOutcome outcome{card(entry.first), {}};
    for (auto& result : entry.second) outcome.task_results[result.task_id].push_back(result);
    scenario.mechanic_results.emplace(key, std::move(outcome));
  }
  std::vector<ScenarioOutcome> scenarios;
  scenarios.push_back(std::move(scenario));
  return score_run(ResultsConfig{}, RunIdentity{std::move(id), card("s1x/Verifier/v-1@1.0.0"), {}, {}},
                   std::move(scenarios));
}

TEST(RunComparison, ComparesSubjectsTasksScenariosAndTheRun) {
  const EvalResults baseline = run("before", {{"a",
                                               {"s1x/Model/ant@1.0.0",
                                                {attestation("t", true), attestation("t", true), attestation("t", true),
                                                 attestation("t", false), attestation("gone", true)}}},
                                              {"old", {"s1x/Model/old@1.0.0", {attestation("t", true)}}}});
  const EvalResults candidate =
      run("after",
          {{"a", {"s1x/Model/ant@9.9.9", {attestation("t", true), attestation("t", false), attestation("new", true)}}},
           {"B", {"s1x/Model/bee@1.0.0", {attestation("t", true)}}}});
  const RunComparison comparison = compare_runs(baseline, candidate);
  EXPECT_EQ(comparison.baseline_run_id, "before");
  EXPECT_EQ(comparison.candidate_run_id, "after");
  const SubjectComparison& a = comparison.subjects.at("a");
  EXPECT_EQ(a.subject_ref, card("s1x/Model/ant@1.0.0"));  // the baseline's reference
  EXPECT_DOUBLE_EQ(a.baseline_pass_rate, 0.8);
  EXPECT_NEAR(a.candidate_pass_rate, 2.0 / 3.0, 1e-12);
  EXPECT_EQ(a.flag, ChangeFlag::Regressed);
  EXPECT_EQ(comparison.regressed_subjects, std::vector<std::string>{"a"});
  const TaskDelta& t = a.per_task_deltas.at("t");
  EXPECT_DOUBLE_EQ(t.delta, -0.25);
  EXPECT_EQ(t.flag, ChangeFlag::Regressed);
  // 0.75 and 0.5 both count as passed: no status change.
  EXPECT_TRUE(a.task_status_changes.empty());
  EXPECT_EQ(a.missing_tasks_candidate_only, std::vector<std::string>{"gone"});
  EXPECT_EQ(a.missing_tasks_baseline_only, std::vector<std::string>{"new"});
  ASSERT_EQ(comparison.subjects_baseline_only.size(), 1U);
  EXPECT_EQ(comparison.subjects_baseline_only[0].subject_key, "old");
  ASSERT_EQ(comparison.subjects_candidate_only.size(), 1U);
  EXPECT_EQ(comparison.subjects_candidate_only[0].subject_ref, card("s1x/Model/bee@1.0.0"));
  const ScenarioComparison& records = comparison.scenarios.at("records");
  EXPECT_FALSE(records.status_changed);
  EXPECT_NEAR(records.per_subject_deltas.at("a"), 2.0 / 3.0 - 0.8, 1e-12);
  EXPECT_EQ(records.missing_subjects_candidate_only, std::vector<std::string>{"old"});
  EXPECT_EQ(records.missing_subjects_baseline_only, std::vector<std::string>{"B"});
  EXPECT_EQ(comparison.cross_cutting_task_deltas.size(), 1U);
  EXPECT_DOUBLE_EQ(comparison.regression_threshold, 0.05);
  EXPECT_DOUBLE_EQ(comparison.per_task_pass_cut, 0.5);
  EXPECT_NE(comparison.created_at, time::UtcInstant{});
}

TEST(RunComparison, ARunAgainstItselfIsUnchangedEverywhere) {
  const EvalResults results =
      run("same", {{"a", {"s1x/Model/ant@1.0.0", {attestation("t", true), attestation("u", false)}}}});
  const RunComparison comparison = compare_runs(results, results);
  EXPECT_EQ(comparison.subjects.at("a").flag, ChangeFlag::Unchanged);
  EXPECT_DOUBLE_EQ(comparison.system.pass_rate_delta, 0.0);
  EXPECT_EQ(comparison.system.scenario_status_changes, 0U);
  EXPECT_TRUE(comparison.regressed_subjects.empty());
  EXPECT_TRUE(comparison.improved_subjects.empty());
  EXPECT_TRUE(comparison.subjects.at("a").task_status_changes.empty());
}

TEST(RunComparison, StatusChangesAtTheCutAndWritesInFixedOrder) {
  const EvalResults baseline =
      run("b",
          {{"a", {"s1x/Model/ant@1.0.0", {attestation("t", false), attestation("t", false), attestation("t", true)}}}});
  const EvalResults candidate =
      run("c", {{"a", {"s1x/Model/ant@1.0.0", {attestation("t", true), attestation("t", false)}}}});
  const RunComparison comparison = compare_runs(baseline, candidate);
  ASSERT_EQ(comparison.subjects.at("a").task_status_changes.size(), 1U);
  EXPECT_FALSE(comparison.subjects.at("a").task_status_changes[0].baseline_passed);
  EXPECT_TRUE(comparison.subjects.at("a").task_status_changes[0].candidate_passed);
  const std::string text = write_run_comparison_json(comparison);
  std::size_t last = 0;
  for (const char* member :
       {"baseline_run_id", "candidate_run_id", "subjects", "scenarios", "system", "cross_cutting_task_deltas",
        "subjects_baseline_only", "subjects_candidate_only", "scenarios_baseline_only", "scenarios_candidate_only",
        "regressed_subjects", "improved_subjects", "regression_threshold", "per_task_pass_cut", "created_at"}) {
    const std::size_t at = text.find("\n  \"" + std::string(member) + "\"");
    ASSERT_NE(at, std::string::npos) << member;
    EXPECT_GT(at, last) << member;
    last = at;
  }
  EXPECT_NE(text.find("\"regression_threshold\": 0.05"), std::string::npos);
  EXPECT_NE(text.find("\"flag\": \"improved\""), std::string::npos);
  EXPECT_NE(text.find("\"subjects_baseline_only\": []"), std::string::npos);
}

}  // namespace
}  // namespace velk::zorv
