#include <gtest/gtest.h>

#include "base/runtime/shared_runtime.hpp"
#include "zorv/failure/eval_failure.hpp"
#include "zorv/support/run_fixtures.hpp"
#include "zorv/tasks/agent_assertion_task.hpp"
#include "zorv/tasks/assertion_task.hpp"
#include "zorv/tasks/llm_judge_task.hpp"
#include "zorv/tasks/task_context.hpp"
#include "zorv/tasks/trace_assertion_task.hpp"

namespace velk::zorv {
namespace {

using testing::attestation;
using testing::task;

TaskContext context_of(Json record, RecordedResults recorded = {}, std::optional<spec::TraceId> trace = std::nullopt,
                       std::vector<std::string> required_media = {}) {
  return TaskContext{"run",
                     std::string("records"),
                     id::Uuid::new_v7(),
                     std::make_shared<const Json>(std::move(record)),
                     std::make_shared<const RecordedResults>(std::move(recorded)),
                     std::make_shared<const MediaBindings>(),
                     std::make_shared<const std::vector<std::string>>(std::move(required_media)),
                     trace};
}

TaskOutcome run(const TaskExecutor& executor, const spec::EvalTask& eval_task, const TaskContext& context,
                std::uint32_t stage = 0) {
  return runtime::block_on(runtime::shared_runtime(), executor.execute(eval_task, context, stage));
}

// The message of the engine error a task ends with, or "no error".
std::string failure_of(const TaskExecutor& executor, const spec::EvalTask& eval_task, const TaskContext& context,
                       std::uint32_t stage = 0) {
  try {
    run(executor, eval_task, context, stage);
  } catch (const EvalFailure& failure) {
    return failure.what();
  }
  return "no error";
}

TEST(TaskContextBuilder, JoinsTheRecordWithTheResultsOfTheDependencies) {
  RecordedResults recorded;
  recorded["calc"] = std::make_shared<const TaskOutcome>(TaskOutcome{attestation("calc", true, Json(4)), std::nullopt});
  spec::AssertionResult judged = attestation("judge", false);
  judged.actual.reset();
  recorded["judge"] = std::make_shared<const TaskOutcome>(
      TaskOutcome{judged, JudgeDetails{std::nullopt, Json("raw text"), Json{{"passed", false}}}});
  const std::vector<spec::TaskId> both = {TaskId("calc"), TaskId("missing"), TaskId("judge")};
  EXPECT_EQ(build_task_context(Json(7), recorded, {}), Json(7));
  EXPECT_EQ(build_task_context(Json(7), recorded, {TaskId("missing")}).dump(), R"({"value":7,"task":{}})");
  EXPECT_EQ(build_task_context(Json::parse(R"({"task":1,"x":2})"), recorded, both).dump(),
            R"({"task":{"calc":{"passed":true,"actual":4,"expected":1,"message":null,"stage":0},)"
            R"("judge":{"passed":false,"actual":null,"expected":1,"message":null,"stage":0,)"
            R"("parsed":{"passed":false},"raw":"raw text"}},"x":2})");
}

TEST(AssertionTask, SingleValueAndEachItem) {
  const AssertionTaskExecutor executor;
  const TaskContext context = context_of(Json::parse(R"({"n":5,"items":[1,5,9],"none":[],"s":"x"})"));
  const TaskOutcome greater = run(executor, task(R"({"kind":"assertion","id":"g","context_path":"$.n",
      "operator":"greater_than","expected":7})"),
                                  context, 3);
  EXPECT_FALSE(greater.result.passed);
  EXPECT_EQ(greater.result.message, "operator GreaterThan returned false");
  EXPECT_EQ(greater.result.stage, 3U);
  EXPECT_EQ(*greater.result.actual, Json(5));
  EXPECT_FALSE(greater.judge.has_value());
  // item_context_path wins over context_path.
  const TaskOutcome items = run(executor, task(R"({"kind":"assertion","id":"i","context_path":"$.n",
      "item_context_path":"$.items","operator":{"kind":"in_range","min":2,"max":6,"inclusive":true},"expected":null})"),
                                context);
  EXPECT_FALSE(items.result.passed);
  EXPECT_EQ(items.result.message, "2/3 items failed operator InRange { min: 2.0, max: 6.0, inclusive: true }");
  EXPECT_EQ(items.result.actual->dump(), "[1,5,9]");
  const TaskOutcome empty = run(executor, task(R"({"kind":"assertion","id":"e","item_context_path":"$.none",
      "operator":"is_positive","expected":null})"),
                                context);
  EXPECT_TRUE(empty.result.passed);
  EXPECT_FALSE(empty.result.message.has_value());
  EXPECT_EQ(
      failure_of(executor, task(R"({"kind":"assertion","id":"a","item_context_path":"$.n",
      "operator":"is_positive","expected":null})"),
                 context),
      "task TaskId(\"a\"): operator \"IsPositive\" cannot compare item_context_path resolved to a non-array value");
  EXPECT_EQ(failure_of(executor, task(R"({"kind":"assertion","id":"a","context_path":"$.nothing",
      "operator":"is_positive","expected":null})"),
                       context),
            "task TaskId(\"a\"): extract path \"$.nothing\" did not resolve");
  EXPECT_EQ(failure_of(executor, task(R"({"kind":"llm_judge","id":"t1","judge_ref":"judge.yml",
      "operator":"is_truthy","expected":null})"),
                       context, 2),
            "eval task DAG invalid: stage 2 dispatched llm_judge task \"t1\" to assertion executor");
}

TEST(AgentAssertionTask, NullMeansTheFieldDidNotResolve) {
  const AgentAssertionTaskExecutor executor;
  const TaskContext context = context_of(Json::parse(R"({"agent":{"status":"failed","steps":[{"n":1},{"n":2}]}})"));
  const auto check = [&](std::string_view path, std::string_view op, std::string_view expected) {
    return run(executor,
               task(std::string(R"({"kind":"agent_assertion","id":"a","workflow_field_path":")") + std::string(path) +
                    R"(","operator":)" + std::string(op) + R"(,"expected":)" + std::string(expected) + "}"),
               context);
  };
  const TaskOutcome missing = check("$.agent.result", R"("equals")", R"("ok")");
  EXPECT_EQ(missing.result.message, "workflow_field_path $.agent.result did not resolve on the agent envelope");
  EXPECT_TRUE(check("$.agent.result", R"("is_null")", "null").result.passed);
  EXPECT_EQ(check("$.agent.status", R"("equals")", R"("completed")").result.message,
            "operator Equals returned false for workflow_field_path $.agent.status");
  EXPECT_EQ(check("$.agent.steps[*].n", R"({"kind":"length","expected":2})", "null").result.passed, true);
}

TEST(TraceAssertionTask, NeedsATraceIdAndFindsNoTraceInTheEmptySource) {
  const TraceAssertionTaskExecutor executor(std::make_shared<const InMemoryTraceSource>(),
                                            std::chrono::milliseconds(250));
  const spec::EvalTask trace_task = task(R"({"kind":"trace_assertion","id":"tr","span_selector":"$.spans[*].name",
      "operator":"is_non_empty","expected":null})");
  EXPECT_EQ(failure_of(executor, trace_task, context_of(Json::object())),
            "trace_assertion task TaskId(\"tr\"): no trace_id on record");
  const spec::TraceId trace = spec::parse_trace_id("0AF7651916CD43DD8448EB211C80319C");
  EXPECT_EQ(failure_of(executor, trace_task, context_of(Json::object(), {}, trace)),
            "trace_assertion task TaskId(\"tr\"): trace unavailable: trace not found: "
            "0af7651916cd43dd8448eb211c80319c");
}

TEST(TraceDocument, RendersSpansInTheirOrderAndForms) {
  const spec::TraceId trace = spec::parse_trace_id("0af7651916cd43dd8448eb211c80319c");
  TraceSpan root{trace,
                 spec::parse_span_id("00f067aa0ba902b7"),
                 std::nullopt,
                 "root",
                 SpanKind::Server,
                 time::UtcInstant{1'700'000'000, 1'500'000},
                 time::UtcInstant{1'700'000'001, 500'000'000},
                 1000,
                 SpanStatusError{},
                 {{"k", Json(1)}},
                 {},
                 {}};
  const Json document = trace_document(trace, {root});
  EXPECT_EQ(document["spans"][0]["parent_span_id"], Json(nullptr));
  EXPECT_EQ(document["spans"][0]["status"].dump(), R"({"code":"error"})");
  EXPECT_EQ(document["spans"][0]["start_time"], Json("2023-11-14T22:13:20.001500Z"));
  EXPECT_EQ(document["spans"][0]["end_time"], Json("2023-11-14T22:13:21.500Z"));
  EXPECT_EQ(trace_document(trace, {}).dump(), R"({"trace_id":"0af7651916cd43dd8448eb211c80319c","spans":[]})");
}

TEST(TraceDocument, WritesEventsAndLinksAsTheSpanTimelineDoes) {
  const spec::TraceId trace = spec::parse_trace_id("0af7651916cd43dd8448eb211c80319c");
  TraceSpan span{.trace_id = trace, .span_id = spec::parse_span_id("00f067aa0ba902b7"), .name = "call"};
  span.events.push_back({time::UtcInstant{1'700'000'000, 0}, "retry", Json::parse(R"({"n":2,"a":1})"), 3});
  span.links.push_back({.trace_id = spec::parse_trace_id("11111111111111111111111111111111"),
                        .span_id = spec::parse_span_id("2222222222222222"),
                        .trace_state = "k=v",
                        .flags = 1});
  const Json document = trace_document(trace, {span});
  EXPECT_EQ(document["spans"][0]["events"].dump(),
            R"([{"timestamp":"2023-11-14T22:13:20Z","name":"retry","attributes":{"n":2,"a":1},)"
            R"("dropped_attributes_count":3}])");
  EXPECT_EQ(document["spans"][0]["links"].dump(),
            R"([{"trace_id":"11111111111111111111111111111111","span_id":"2222222222222222","trace_state":"k=v",)"
            R"("flags":1,"attributes":{},"dropped_attributes_count":0}])");
}

// A judge that answers from a script and counts its calls.
class CountingJudge : public JudgeInvoker {
 public:
  explicit CountingJudge(std::vector<JudgeAnswer> answers) : script_(std::move(answers)) {}
  runtime::Task<JudgeAnswer> invoke_judge(const JudgeRef& judge_ref, Json input,
                                          const MediaBindings& media) const override {
    ++calls;
    co_return co_await script_.invoke_judge(judge_ref, std::move(input), media);
  }
  mutable int calls = 0;

 private:
  ScriptedJudgeInvoker script_;
};

constexpr std::string_view kJudgeTask = R"({"kind":"llm_judge","id":"j","judge_ref":{"kind":"Agent","name":"judge",
    "version":"1.0.0"},"context_path":"$.answer","operator":"is_truthy","expected":null,"max_retries":2})";

TEST(LlmJudgeTask, RetriesRetryableFailuresWithinItsBudget) {
  const TaskContext context = context_of(Json::parse(R"({"answer":"Paris"})"));
  auto judge = std::make_shared<CountingJudge>(std::vector<JudgeAnswer>{
      JudgeInvocationError{JudgeTimeout{30}}, JudgeInvocationError{JudgeProviderFailure{"busy"}}, Json(true)});
  const TaskOutcome outcome = run(LlmJudgeTaskExecutor(judge), task(kJudgeTask), context);
  EXPECT_EQ(judge->calls, 3);
  EXPECT_TRUE(outcome.result.passed);
  EXPECT_FALSE(outcome.result.message.has_value());
  ASSERT_TRUE(outcome.judge.has_value());
  EXPECT_EQ(outcome.judge->raw, Json("Paris"));
  EXPECT_EQ(outcome.judge->parsed, Json(true));
  EXPECT_EQ(outcome.judge->judge_ref->name.text(), "judge");

  auto failing = std::make_shared<CountingJudge>(
      std::vector<JudgeAnswer>{JudgeInvocationError{JudgeTimeout{1}}, JudgeInvocationError{JudgeTimeout{2}},
                               JudgeInvocationError{JudgeProviderFailure{"down"}}, Json(true)});
  EXPECT_EQ(failure_of(LlmJudgeTaskExecutor(failing), task(kJudgeTask), context),
            "llm_judge task TaskId(\"j\"): judge failed after 3 attempt(s); last error: retryable provider "
            "failure: down");
  auto rejecting = std::make_shared<CountingJudge>(
      std::vector<JudgeAnswer>{JudgeInvocationError{JudgeProviderRejection{"no"}}, Json(true)});
  EXPECT_EQ(failure_of(LlmJudgeTaskExecutor(rejecting), task(kJudgeTask), context),
            "llm_judge task TaskId(\"j\"): judge failed after 1 attempt(s); last error: terminal provider "
            "rejection: no");
  auto invalid = std::make_shared<CountingJudge>(
      std::vector<JudgeAnswer>{JudgeInvocationError{JudgeInvalidStructuredOutput{"not json"}}, Json(true)});
  EXPECT_EQ(failure_of(LlmJudgeTaskExecutor(invalid), task(kJudgeTask), context),
            "llm_judge task TaskId(\"j\"): judge returned invalid structured output: not json");
  EXPECT_EQ(invalid->calls, 1);
}

TEST(LlmJudgeTask, RefusesWhatCannotBeJudged) {
  const TaskContext context = context_of(Json::parse(R"({"answer":"Paris"})"));
  auto judge = std::make_shared<CountingJudge>(std::vector<JudgeAnswer>{Json(true)});
  EXPECT_EQ(failure_of(LlmJudgeTaskExecutor(judge), task(R"({"kind":"llm_judge","id":"j","judge_ref":"judges/a.yml",
      "operator":"is_truthy","expected":null})"),
                       context),
            "llm_judge task TaskId(\"j\"): judge failed after 0 attempt(s); last error: "
            "VELK_REGISTRY_400_UNRESOLVED_PATH_REF: judge Agent path must be rewritten by the loader before execution");
  EXPECT_EQ(failure_of(LlmJudgeTaskExecutor(judge), task(kJudgeTask),
                       context_of(Json::parse(R"({"answer":1})"), {}, std::nullopt, {"photo"})),
            "llm_judge task TaskId(\"j\"): required media id \"photo\" not bound to the record");
  EXPECT_EQ(judge->calls, 0);
  // No invoker: a clear failure, never a made-up verdict.
  EXPECT_EQ(failure_of(LlmJudgeTaskExecutor(nullptr), task(kJudgeTask), context)
                .rfind("judge invoker unavailable: no judge invoker is configured", 0),
            0U);
}

TEST(ScriptedJudge, TheMockAnswers1024TimesThenRefuses) {
  const std::shared_ptr<const JudgeInvoker> mock = judge_mock_invoker();
  const LlmJudgeTaskExecutor executor(mock);
  const TaskContext context = context_of(Json::parse(R"({"answer":"x"})"));
  const spec::EvalTask once = task(R"({"kind":"llm_judge","id":"j","judge_ref":{"kind":"Agent","name":"judge",
      "version":"1.0.0"},"operator":{"kind":"is_type","expected":"object"},"expected":null,"max_retries":0})");
  for (int i = 0; i < 1024; ++i) ASSERT_TRUE(run(executor, once, context).result.passed) << i;
  EXPECT_EQ(failure_of(executor, once, context),
            "llm_judge task TaskId(\"j\"): judge failed after 1 attempt(s); last error: terminal provider "
            "rejection: mock judge invoker has no scripted response");
}

}  // namespace
}  // namespace velk::zorv
