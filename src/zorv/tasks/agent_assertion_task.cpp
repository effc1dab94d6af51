#include "zorv/tasks/agent_assertion_task.hpp"

#include "zorv/operators/operator_text.hpp"
#include "zorv/operators/value_rules.hpp"
#include "zorv/tasks/task_context.hpp"
#include "zorv/tasks/task_steps.hpp"

namespace velk::zorv {

TaskOutcome evaluate_agent_assertion_task(const CompiledForms& forms, const spec::AgentAssertionTask& task,
                                          const TaskContext& context, std::uint32_t stage) {
  const time::UtcInstant started_at = time::UtcInstant::now();
  Json storage;
  const Json& document = task_document(context, task.depends_on, storage);
  const Json selected = select_lenient(forms, document, task.workflow_field_path);
  OperatorVerdict verdict = compare_for_task(forms, task.id, selected, task.op, task.expected);
  spec::AssertionResult result;
  result.task_id = task.id;
  result.passed = verdict.passed;
  if (!result.passed) {
    result.message = json_equal(selected, Json(nullptr))
                         ? "workflow_field_path " + task.workflow_field_path + " did not resolve on the agent envelope"
                         : "operator " + operator_diagnostic_text(task.op) +
                               " returned false for workflow_field_path " + task.workflow_field_path;
  }
  result.actual = std::move(verdict.actual);
  result.expected = verdict.expected ? std::move(*verdict.expected) : task.expected;
  result.op = task.op;
  result.stage = stage;
  result.started_at = started_at;
  result.duration_ms = milliseconds_since(started_at);
  return TaskOutcome{std::move(result), std::nullopt};
}

TaskOutcome AgentAssertionTaskExecutor::evaluate(const spec::EvalTask& task, const TaskContext& context,
                                                 std::uint32_t stage) const {
  const auto* agent = std::get_if<spec::AgentAssertionTask>(&task);
  if (agent == nullptr) refuse_task_kind(task, stage, "agent");
  return evaluate_agent_assertion_task(*forms_, *agent, context, stage);
}

runtime::Task<TaskOutcome> AgentAssertionTaskExecutor::execute(const spec::EvalTask& task, const TaskContext& context,
                                                               std::uint32_t stage) const {
  co_return evaluate(task, context, stage);
}

}  // namespace velk::zorv
