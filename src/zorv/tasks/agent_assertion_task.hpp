#pragma once

#include <memory>

#include "zorv/tasks/task_executor.hpp"

namespace velk::zorv {

// Checks one field of the agent envelope a record carries; a field that does
// not resolve is null to the operator.
class AgentAssertionTaskExecutor : public TaskExecutor {
 public:
  explicit AgentAssertionTaskExecutor(std::shared_ptr<const CompiledForms> forms = nullptr)
      : forms_(forms_or_empty(std::move(forms))) {}

  runtime::Task<TaskOutcome> execute(const spec::EvalTask& task, const TaskContext& context,
                                     std::uint32_t stage) const override;
  bool completes_without_waiting() const override { return true; }
  TaskOutcome evaluate(const spec::EvalTask& task, const TaskContext& context, std::uint32_t stage) const override;

 private:
  std::shared_ptr<const CompiledForms> forms_;
};

TaskOutcome evaluate_agent_assertion_task(const CompiledForms& forms, const spec::AgentAssertionTask& task,
                                          const TaskContext& context, std::uint32_t stage);

}  // namespace velk::zorv
