#include <gtest/gtest.h>

#include <atomic>
#include "base/record/record.hpp"

#include "base/runtime/shared_runtime.hpp"
#include "zorv/executor/run_wiring.hpp"
#include "zorv/support/run_fixtures.hpp"

namespace velk::zorv {
namespace {

using testing::card;
using testing::eval_spec;

EvalRecordObservation observation(std::string_view context) {
  return record::read_from_text<EvalRecordObservation>(
      std::string(R"({"record_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","created_at":"2026-03-01T09:15:02Z",)") +
      R"("context":)" + std::string(context) + "}");
}

EvalResults run_eval(std::string_view spec_json, const std::vector<EvalRecordObservation>& records,
                     std::optional<spec::CardRef> subject = card("risk/Model/churn@1.2.0"),
                     std::shared_ptr<const JudgeInvoker> judge = nullptr) {
  const EvalExecutor executor =
      build_eval_executor(std::make_shared<const spec::EvalSpec>(eval_spec(spec_json)), std::move(judge));
  const RunIdentity identity{"run-1", card("risk/Verifier/checks@1.0.0"), {}, {}};
  return runtime::block_on(runtime::shared_runtime(), execute_eval_run(executor, records, identity, subject));
}

std::string run_failure(std::string_view spec_json, const std::vector<EvalRecordObservation>& records,
                        std::optional<spec::CardRef> subject = card("risk/Model/churn@1.2.0")) {
  try {
    run_eval(spec_json, records, std::move(subject));
  } catch (const EvalRunError& error) {
    return error.what();
  }
  return "no error";
}

const TaskResultsMap& task_results(const EvalResults& results) {
  return results.subjects.at("model::risk::churn::1.2.0").task_results;
}

// a: x > 1; b depends on a and reads its actual value; c runs only when
// the record's flag is set; d depends on c.
constexpr std::string_view kChain = R"({"tasks":{
  "a":{"kind":"assertion","id":"a","context_path":"$.x","operator":"greater_than","expected":1},
  "b":{"kind":"assertion","id":"b","context_path":"$.task.a.actual","operator":"equals","expected":2,
       "depends_on":["a"]},
  "c":{"kind":"assertion","id":"c","context_path":"$.x","operator":"is_positive","expected":null,
       "condition":{"path":"$.flag","operator":"is_truthy","expected":null}},
  "d":{"kind":"agent_assertion","id":"d","workflow_field_path":"$.x","operator":"is_number","expected":null,
       "depends_on":["c"]}},
  "pass_gate":{"kind":"all_pass"}})";

TEST(EvalExecutor, SkipsByConditionAndDependencyAndRecordsInPlanOrder) {
  const EvalResults results =
      run_eval(kChain, {observation(R"({"x":2,"flag":true})"), observation(R"({"x":0,"flag":false})")});
  const TaskResultsMap& by_task = task_results(results);
  ASSERT_EQ(by_task.at(TaskId("a")).size(), 2U);
  EXPECT_TRUE(by_task.at(TaskId("a"))[0].passed);
  EXPECT_FALSE(by_task.at(TaskId("a"))[1].passed);
  // b saw a's result of its own record; a failed dependency does not skip.
  EXPECT_TRUE(by_task.at(TaskId("b"))[0].passed);
  EXPECT_EQ(by_task.at(TaskId("b")).size(), 2U);
  EXPECT_EQ(by_task.at(TaskId("b"))[0].stage, 1U);
  // c and d ran for the first record only.
  EXPECT_EQ(by_task.at(TaskId("c")).size(), 1U);
  EXPECT_EQ(by_task.at(TaskId("d")).size(), 1U);
  EXPECT_EQ(results.metrics.total_tasks, 6U);
  EXPECT_EQ(results.pass_gate_verdict->reason, "4 / 6 tasks passed");
  EXPECT_EQ(results.scenarios.at("records").scenario_id, "records");
  EXPECT_EQ(results.identity.run_id, "run-1");
}

TEST(EvalExecutor, ConditionChainsStopWhereTheirCombinatorDecides) {
  // A link whose path cannot resolve fails the run when it is evaluated:
  // it stands in for "not evaluated".
  const auto spec_with = [](std::string_view condition) {
    return std::string(R"({"tasks":{"t":{"kind":"assertion","id":"t","operator":"is_object","expected":null,)"
                       R"("condition":)") +
           std::string(condition) + "}}}";
  };
  constexpr std::string_view kTrueOr =
      R"({"path":"$.yes","operator":"is_truthy","expected":null,"combinator":"or",
          "subsequent":{"path":"$.absent","operator":"is_truthy","expected":null}})";
  EXPECT_EQ(task_results(run_eval(spec_with(kTrueOr), {observation(R"({"yes":true,"no":false})")})).size(), 1U);
  constexpr std::string_view kFalseAnd =
      R"({"path":"$.no","operator":"is_truthy","expected":null,"combinator":"and",
          "subsequent":{"path":"$.absent","operator":"is_truthy","expected":null}})";
  EXPECT_TRUE(run_eval(spec_with(kFalseAnd), {observation(R"({"yes":true,"no":false})")}).subjects.empty());
  constexpr std::string_view kFalseOrTrue =
      R"({"path":"$.no","operator":"is_truthy","expected":null,"combinator":"or",
          "subsequent":{"path":"$.absent","operator":"is_truthy","expected":null}})";
  EXPECT_EQ(run_failure(spec_with(kFalseOrTrue), {observation(R"({"yes":true,"no":false})")}),
            "engine scoring failed: task TaskId(\"t\"): condition path \"$.absent\" did not resolve");
}

TEST(EvalExecutor, RunLevelFailures) {
  EXPECT_EQ(run_failure(kChain, {observation(R"({"x":2,"flag":false})")}, std::nullopt),
            "publisher subject_ref is required to aggregate mechanic results");
  // Nothing executed: no subject is needed, and the run has no subjects.
  const EvalResults empty = run_eval(kChain, {}, std::nullopt);
  EXPECT_TRUE(empty.subjects.empty());
  EXPECT_EQ(empty.scenarios.size(), 1U);
  EXPECT_FALSE(empty.scenarios.at("records").scenario_passed);
  EXPECT_EQ(run_failure(kChain, {observation(R"({"y":2,"flag":true})")}),
            "engine scoring failed: task TaskId(\"a\"): extract path \"$.x\" did not resolve");
  EXPECT_EQ(run_failure(R"({"tasks":{"j":{"kind":"llm_judge","id":"j","judge_ref":{"kind":"Agent","name":"judge",
      "version":"1.0.0"},"operator":"is_truthy","expected":null}}})",
                        {observation("{}")})
                .rfind("engine scoring failed: judge invoker unavailable: no judge invoker is configured", 0),
            0U);
}

std::string wiring_failure(std::string_view spec_json) {
  try {
    build_eval_executor(std::make_shared<const spec::EvalSpec>(eval_spec(spec_json)), nullptr);
  } catch (const EvalRunError& error) {
    return error.what();
  }
  return "no error";
}

TEST(RunWiring, RefusesPlansThatCannotRun) {
  EXPECT_EQ(wiring_failure(R"({"tasks":{
      "a":{"kind":"assertion","id":"a","operator":"is_null","expected":null,"depends_on":["b"]},
      "b":{"kind":"assertion","id":"b","operator":"is_null","expected":null,"depends_on":["a"]}}})"),
            "eval planning failed: dag has a cycle: [TaskId(\"a\"), TaskId(\"b\"), TaskId(\"a\")]");
  EXPECT_EQ(wiring_failure(R"({"tasks":{
      "a":{"kind":"assertion","id":"a","operator":"is_null","expected":null,"depends_on":["a"]}}})"),
            "eval planning failed: task TaskId(\"a\") depends on itself");
  EXPECT_EQ(wiring_failure(R"({"tasks":{"a":{"kind":"assertion","id":"a","operator":"is_null","expected":null}}})"),
            "no error");
}

TEST(SubjectKey, LowerCasesTheKindAndMarksAMissingSpace) {
  EXPECT_EQ(subject_key(card("risk/Model/churn@1.2.0")), "model::risk::churn::1.2.0");
  spec::CardRef without_space = card("risk/Mcp/tools@0.1.0");
  without_space.space.reset();
  EXPECT_EQ(subject_key(without_space), "mcp::<missing-space>::tools::0.1.0");
}

}  // namespace
}  // namespace velk::zorv

namespace velk::zorv {
namespace {

// A judge that answers with the value it is given after a short wait, and
// counts how many calls are in flight at once.
class EchoJudge : public JudgeInvoker {
 public:
  runtime::Task<JudgeAnswer> invoke_judge(const JudgeRef& /*judge_ref*/, Json input,
                                          const MediaBindings& /*media*/) const override {
    const int now = ++in_flight_;
    int seen = most_.load();
    while (now > seen && !most_.compare_exchange_weak(seen, now)) {
    }
    co_await runtime::sleep_for(std::chrono::milliseconds(2));
    --in_flight_;
    co_return JudgeAnswer{std::move(input)};
  }
  int most() const { return most_.load(); }

 private:
  mutable std::atomic<int> in_flight_{0};
  mutable std::atomic<int> most_{0};
};

TEST(EvalExecutor, WaitingTasksOfAStageRunUnderTheCapAndRecordInPlanOrder) {
  const std::size_t cap = stage_job_cap();
  const std::size_t task_count = cap * 3;
  std::string tasks;
  for (std::size_t i = 0; i < task_count; ++i) {
    const std::string id = "j" + std::to_string(i);
    tasks += (i == 0 ? "" : ",") + std::string("\"") + id + R"(":{"kind":"llm_judge","id":")" + id +
             R"(","judge_ref":{"kind":"Agent","name":"judge","version":"1.0.0"},"context_path":"$.v",)"
             R"("operator":"equals","expected":)" +
             std::to_string(i) + "}";
  }
  auto judge = std::make_shared<EchoJudge>();
  std::string record_value = "{\"v\":0}";
  const EvalResults results =
      run_eval(R"({"tasks":{)" + tasks + "}}", {observation(record_value)}, card("risk/Model/churn@1.2.0"), judge);
  EXPECT_LE(static_cast<std::size_t>(judge->most()), cap);
  EXPECT_GT(judge->most(), 1);
  const TaskResultsMap& by_task = task_results(results);
  ASSERT_EQ(by_task.size(), task_count);
  // Each task holds its own outcome: only j0 expected the judged 0.
  for (const auto& [id, list] : by_task) {
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0].passed, id.text() == "j0") << id.text();
    EXPECT_EQ(list[0].task_id, id);
  }
}

}  // namespace
}  // namespace velk::zorv
