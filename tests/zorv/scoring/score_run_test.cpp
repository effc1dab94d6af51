#include <gtest/gtest.h>

#include "base/crypto/sha256.hpp"
#include "base/record/record.hpp"
#include "zorv/failure/eval_failure.hpp"
#include "zorv/scoring/score_run.hpp"
#include "zorv/support/run_fixtures.hpp"

namespace velk::zorv {
namespace {

using testing::attestation;
using testing::card;
using testing::instant;

RunIdentity identity() {
  return RunIdentity{"run", card("risk/Verifier/checks@1.0.0"), instant("2026-03-01T09:15:02Z"),
                     instant("2026-03-01T09:15:03Z")};
}

ScenarioOutcome scenario(std::string id, std::map<std::string, SubjectOutcome> subjects,
                         std::vector<TaskSummary> passengers = {}) {
  ScenarioOutcome outcome;
  outcome.scenario_id = std::move(id);
  outcome.mechanic_results = std::move(subjects);
  outcome.passenger_tasks = std::move(passengers);
  outcome.started_at = instant("2026-03-01T09:15:02Z");
  return outcome;
}

SubjectOutcome subject(std::string_view ref, std::vector<spec::AssertionResult> results) {
  SubjectOutcome outcome{card(ref), {}};
  for (auto& result : results) outcome.task_results[result.task_id].push_back(std::move(result));
  return outcome;
}

EvalResults score(std::optional<spec::EvalPassGate> gate, std::vector<ScenarioOutcome> scenarios,
                  std::optional<spec::ContextCapture> capture = std::nullopt) {
  return score_run(ResultsConfig{capture, std::move(gate)}, identity(), std::move(scenarios));
}

TEST(ScoreRun, GateVerdictsAndTheirReasons) {
  const auto three_of_four = [] {
    std::vector<ScenarioOutcome> list;
    list.push_back(scenario(
        "records", {{"a", subject("s1x/Model/m-1@1.0.0", {attestation("t", true), attestation("t", true),
                                                          attestation("t", true), attestation("u", false)})}}));
    return list;
  };
  struct GateCase {
    spec::EvalPassGate gate;
    std::vector<ScenarioOutcome> scenarios;
    bool passed;
    double observed;
    double threshold;
    std::string reason;
  };
  std::vector<GateCase> cases;
  cases.push_back({spec::AllPassGate{}, three_of_four(), false, 3.0, 4.0, "3 / 4 tasks passed"});
  cases.push_back({spec::AllPassGate{}, {}, false, 0.0, 0.0, "all_pass: no tasks attested; fail"});
  cases.push_back({spec::OverallPassRateGate{0.75}, three_of_four(), true, 0.75, 0.75,
                   "overall pass rate 0.7500 >= threshold 0.7500"});
  cases.push_back({spec::OverallPassRateGate{0.8}, three_of_four(), false, 0.75, 0.8,
                   "overall pass rate 0.7500 < threshold 0.8000"});
  // The smallest per-task rate of any subject: u at 0.0.
  cases.push_back({spec::PerJudgePassRateGate{0.5}, three_of_four(), false, 0.0, 0.5,
                   "min per-task pass rate 0.0000 < threshold 0.5000"});
  cases.push_back(
      {spec::PerJudgePassRateGate{0.0}, {}, true, 0.0, 0.0, "min per-task pass rate 0.0000 >= threshold 0.0000"});
  for (GateCase& c : cases) {
    const EvalResults results = score(c.gate, std::move(c.scenarios));
    ASSERT_TRUE(results.pass_gate_verdict.has_value());
    EXPECT_EQ(results.pass_gate_verdict->passed, c.passed) << c.reason;
    EXPECT_DOUBLE_EQ(results.pass_gate_verdict->observed, c.observed) << c.reason;
    EXPECT_DOUBLE_EQ(results.pass_gate_verdict->threshold, c.threshold) << c.reason;
    EXPECT_EQ(results.pass_gate_verdict->reason, c.reason);
  }
  std::vector<ScenarioOutcome> all;
  all.push_back(scenario("records", {{"a", subject("s1x/Model/m-1@1.0.0", {attestation("t", true)})}}));
  EXPECT_EQ(score(spec::AllPassGate{}, std::move(all)).pass_gate_verdict->reason, "all 1 tasks passed");
  EXPECT_FALSE(score(std::nullopt, {}).pass_gate_verdict.has_value());
}

TEST(ScoreRun, PoolsTasksAcrossSubjectsAndKeepsEachSubjectsOwnRates) {
  std::vector<ScenarioOutcome> scenarios;
  scenarios.push_back(scenario("first", {{"b", subject("s1x/Model/bee@1.0.0", {attestation("t", true)})},
                                         {"a", subject("s1x/Model/ant@1.0.0", {attestation("t", false)})}}));
  scenarios.push_back(scenario("second", {{"b", subject("s1x/Model/bee@2.0.0", {attestation("t", true)})},
                                          {"a", subject("s1x/Model/ant@1.0.0", {attestation("t", false)})}}));
  const EvalResults results = score(spec::PerJudgePassRateGate{0.1}, std::move(scenarios));
  EXPECT_DOUBLE_EQ(results.metrics.per_task_pass_rate.at(TaskId("t")), 0.5);
  EXPECT_DOUBLE_EQ(results.subjects.at("b").metrics.per_task_pass_rate.at(TaskId("t")), 1.0);
  EXPECT_DOUBLE_EQ(results.subjects.at("a").metrics.pass_rate, 0.0);
  EXPECT_EQ(results.subjects.at("b").task_results.at(TaskId("t")).size(), 2U);
  // The first scenario in which a subject had a task fixes its reference.
  EXPECT_EQ(results.subjects.at("b").subject_ref, card("s1x/Model/bee@1.0.0"));
  EXPECT_EQ(results.metrics.total_tasks, 4U);
  EXPECT_EQ(results.metrics.passed_tasks, 2U);
  EXPECT_EQ(results.metrics.total_scenarios, 2U);
  EXPECT_EQ(results.metrics.passed_scenarios, 0U);
  EXPECT_DOUBLE_EQ(results.pass_gate_verdict->observed, 0.0);
}

TEST(ScoreRun, ScenarioPassesOnlyWithSomethingCountedAndNothingFailed) {
  std::vector<ScenarioOutcome> scenarios;
  scenarios.push_back(scenario("empty", {}));
  scenarios.push_back(scenario("passengers", {}, {TaskSummary{TaskId("p"), true, 0, std::nullopt, 1}}));
  scenarios.push_back(scenario("failed_passenger", {{"a", subject("s1x/Model/ant@1.0.0", {attestation("t", true)})}},
                               {TaskSummary{TaskId("p"), false, 0, std::nullopt, 1}}));
  scenarios.push_back(scenario("all", {{"a", subject("s1x/Model/ant@1.0.0", {attestation("t", true)})}}));
  const EvalResults results = score(std::nullopt, std::move(scenarios));
  EXPECT_FALSE(results.scenarios.at("empty").scenario_passed);
  EXPECT_TRUE(results.scenarios.at("passengers").scenario_passed);
  EXPECT_FALSE(results.scenarios.at("failed_passenger").scenario_passed);
  EXPECT_TRUE(results.scenarios.at("all").scenario_passed);
  EXPECT_DOUBLE_EQ(results.metrics.scenario_pass_rate, 0.5);
}

TEST(ScoreRun, ContextCaptureTouchesOnlyTheActualValue) {
  const auto run = [](spec::ContextCapture capture) {
    spec::AssertionResult without = attestation("u", true);
    without.actual.reset();
    std::vector<ScenarioOutcome> scenarios;
    scenarios.push_back(scenario(
        "records",
        {{"a", subject("s1x/Model/ant@1.0.0", {attestation("t", true, Json{{"k", "é\n"}, {"a", 1.5}}), without})}}));
    return score(std::nullopt, std::move(scenarios), capture);
  };
  const EvalResults hashed = run(spec::ContextCapture::Hash);
  const auto& in_subject = hashed.subjects.at("a").task_results.at(TaskId("t")).front();
  const auto& in_scenario = hashed.scenarios.at("records").mechanic_results.at("a").at(TaskId("t")).front();
  EXPECT_EQ(*in_subject.actual, Json(crypto::sha256_hex("{\"k\":\"é\\n\",\"a\":1.5}")));
  EXPECT_EQ(in_scenario.actual, in_subject.actual);
  EXPECT_EQ(in_subject.expected, Json(1));
  EXPECT_FALSE(hashed.subjects.at("a").task_results.at(TaskId("u")).front().actual.has_value());
  const EvalResults redacted = run(spec::ContextCapture::Redact);
  EXPECT_FALSE(redacted.subjects.at("a").task_results.at(TaskId("t")).front().actual.has_value());
  EXPECT_EQ(redacted.config.context_capture, spec::ContextCapture::Redact);
  const EvalResults full = score(std::nullopt, {}, std::nullopt);
  EXPECT_FALSE(full.config.context_capture.has_value());
}

TEST(ScoreRun, TruncatesToTheWidthOnACharacterBoundary) {
  EXPECT_EQ(truncate_with_ellipsis(std::string(32, 'a'), 32), std::string(32, 'a'));
  EXPECT_EQ(truncate_with_ellipsis(std::string(33, 'a'), 32), std::string(29, 'a') + "...");
  EXPECT_EQ(truncate_with_ellipsis(std::string(50, 'k'), 48).size(), 48U);
  // "é" takes bytes 28 and 29: the cut moves down before it.
  EXPECT_EQ(truncate_with_ellipsis(std::string(28, 'a') + "é" + std::string(10, 'b'), 32),
            std::string(28, 'a') + "...");
}

}  // namespace
}  // namespace velk::zorv
