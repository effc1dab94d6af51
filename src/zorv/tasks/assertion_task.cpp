#include "zorv/tasks/assertion_task.hpp"

#include "zorv/failure/eval_failure.hpp"
#include "zorv/operators/operator_text.hpp"
#include "zorv/operators/value_rules.hpp"
#include "zorv/tasks/task_context.hpp"
#include "zorv/tasks/task_steps.hpp"

namespace velk::zorv {

namespace {

spec::AssertionResult single_value_result(const CompiledForms& forms, const spec::AssertionTask& task,
                                          const Json& value) {
  OperatorVerdict verdict = compare_for_task(forms, task.id, value, task.op, task.expected);
  spec::AssertionResult result;
  result.passed = verdict.passed;
  result.actual = std::move(verdict.actual);
  result.expected = verdict.expected ? std::move(*verdict.expected) : task.expected;
  if (!result.passed) result.message = "operator " + operator_diagnostic_text(task.op) + " returned false";
  return result;
}

spec::AssertionResult each_item_result(const CompiledForms& forms, const spec::AssertionTask& task, const Json& items) {
  if (!items.is_array()) {
    throw EvalFailure(
        CannotCompare{task.id, operator_diagnostic_text(task.op), "item_context_path resolved to a non-array value"});
  }
  std::size_t failures = 0;
  for (const Json& item : items) {
    if (!compare_for_task(forms, task.id, item, task.op, task.expected).passed) ++failures;
  }
  spec::AssertionResult result;
  result.passed = failures == 0;
  result.actual = items;
  result.expected = task.expected;
  if (failures > 0) {
    result.message = std::to_string(failures) + "/" + std::to_string(items.size()) + " items failed operator " +
                     operator_diagnostic_text(task.op);
  }
  return result;
}

}  // namespace

TaskOutcome evaluate_assertion_task(const CompiledForms& forms, const spec::AssertionTask& task,
                                    const TaskContext& context, std::uint32_t stage) {
  const time::UtcInstant started_at = time::UtcInstant::now();
  Json storage;
  const Json& document = task_document(context, task.depends_on, storage);
  const std::optional<std::string>& path = task.item_context_path ? task.item_context_path : task.context_path;
  spec::AssertionResult result;
  if (!path) {
    result = single_value_result(forms, task, document);
  } else if (task.item_context_path) {
    result = each_item_result(forms, task, select_strict(forms, document, *path, task.id));
  } else {
    result = single_value_result(forms, task, select_strict_in_place(forms, document, *path, task.id).get());
  }
  result.task_id = task.id;
  result.op = task.op;
  result.stage = stage;
  result.started_at = started_at;
  result.duration_ms = milliseconds_since(started_at);
  return TaskOutcome{std::move(result), std::nullopt};
}

TaskOutcome AssertionTaskExecutor::evaluate(const spec::EvalTask& task, const TaskContext& context,
                                            std::uint32_t stage) const {
  const auto* assertion = std::get_if<spec::AssertionTask>(&task);
  if (assertion == nullptr) refuse_task_kind(task, stage, "assertion");
  return evaluate_assertion_task(*forms_, *assertion, context, stage);
}

runtime::Task<TaskOutcome> AssertionTaskExecutor::execute(const spec::EvalTask& task, const TaskContext& context,
                                                          std::uint32_t stage) const {
  co_return evaluate(task, context, stage);
}

}  // namespace velk::zorv
