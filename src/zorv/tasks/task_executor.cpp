#include "zorv/tasks/task_executor.hpp"

#include <stdexcept>

#include <array>

#include "base/text/debug.hpp"
#include "zorv/failure/eval_failure.hpp"

namespace velk::zorv {

std::string_view task_kind_name(const spec::EvalTask& task) {
  static constexpr std::array<std::string_view, kTaskKindCount> kNames = {"assertion", "llm_judge", "trace_assertion",
                                                                          "agent_assertion"};
  return kNames[task.index()];
}

TaskOutcome TaskExecutor::evaluate(const spec::EvalTask&, const TaskContext&, std::uint32_t) const {
  throw std::logic_error("the task's executor waits: it runs through execute");
}

std::shared_ptr<const CompiledForms> forms_or_empty(std::shared_ptr<const CompiledForms> forms) {
  static const auto kEmpty = std::make_shared<const CompiledForms>();
  return forms ? std::move(forms) : kEmpty;
}

void refuse_task_kind(const spec::EvalTask& task, std::uint32_t stage, std::string_view executor) {
  throw EvalFailure(DagInvalid{"stage " + std::to_string(stage) + " dispatched " + std::string(task_kind_name(task)) +
                               " task " + text::debug_quoted(spec::task_id_of(task).text()) + " to " +
                               std::string(executor) + " executor"});
}

}  // namespace velk::zorv
