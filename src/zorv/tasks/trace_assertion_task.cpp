#include "zorv/tasks/trace_assertion_task.hpp"

#include "zorv/failure/eval_failure.hpp"
#include "zorv/operators/operator_text.hpp"
#include "zorv/operators/value_rules.hpp"
#include "zorv/tasks/task_steps.hpp"

namespace velk::zorv {

runtime::Task<TaskOutcome> TraceAssertionTaskExecutor::execute(const spec::EvalTask& task, const TaskContext& context,
                                                               std::uint32_t stage) const {
  const auto* trace_task = std::get_if<spec::TraceAssertionTask>(&task);
  if (trace_task == nullptr) refuse_task_kind(task, stage, "trace");
  if (!context.trace_id) throw EvalFailure(MissingTraceId{trace_task->id});
  const spec::TraceId trace_id = *context.trace_id;
  const std::chrono::nanoseconds deadline = deadline_;
  TraceFetch fetched = co_await source_->fetch_trace(trace_id, deadline);
  if (const auto* error = std::get_if<TraceSourceError>(&fetched)) {
    throw EvalFailure(TraceTaskUnavailable{trace_task->id, display_text(*error)});
  }
  const SpanList spans = std::get<SpanList>(std::move(fetched));
  const time::UtcInstant started_at = time::UtcInstant::now();
  const Json selected = select_lenient(*forms_, trace_document(trace_id, *spans), trace_task->span_selector);
  OperatorVerdict verdict = compare_for_task(*forms_, trace_task->id, selected, trace_task->op, trace_task->expected);
  spec::AssertionResult result;
  result.task_id = trace_task->id;
  result.passed = verdict.passed;
  if (!result.passed) {
    result.message = json_equal(selected, Json(nullptr))
                         ? "span_selector " + trace_task->span_selector + " did not resolve on the trace document"
                         : "operator " + operator_diagnostic_text(trace_task->op) +
                               " returned false for span_selector " + trace_task->span_selector;
  }
  result.actual = std::move(verdict.actual);
  result.expected = verdict.expected ? std::move(*verdict.expected) : trace_task->expected;
  result.op = trace_task->op;
  result.stage = stage;
  result.started_at = started_at;
  result.duration_ms = milliseconds_since(started_at);
  co_return TaskOutcome{std::move(result), std::nullopt};
}

}  // namespace velk::zorv
