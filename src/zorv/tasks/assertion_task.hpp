#pragma once

#include <memory>

#include "zorv/tasks/task_executor.hpp"

namespace velk::zorv {

// Checks one value selected from the task's document, or every element of
// an array (item_context_path), with the task's operator.
class AssertionTaskExecutor : public TaskExecutor {
 public:
  explicit AssertionTaskExecutor(std::shared_ptr<const CompiledForms> forms = nullptr)
      : forms_(forms_or_empty(std::move(forms))) {}

  runtime::Task<TaskOutcome> execute(const spec::EvalTask& task, const TaskContext& context,
                                     std::uint32_t stage) const override;
  bool completes_without_waiting() const override { return true; }
  TaskOutcome evaluate(const spec::EvalTask& task, const TaskContext& context, std::uint32_t stage) const override;

 private:
  std::shared_ptr<const CompiledForms> forms_;
};

// The evaluation itself, on the calling thread.
TaskOutcome evaluate_assertion_task(const CompiledForms& forms, const spec::AssertionTask& task,
                                    const TaskContext& context, std::uint32_t stage);

}  // namespace velk::zorv
