#pragma once

#include <memory>

#include "zorv/tasks/judge_invoker.hpp"
#include "zorv/tasks/task_executor.hpp"

namespace velk::zorv {

// Hands a value of the record to the task's judge, with bounded retries, and
// applies the task's operator to the answer. Without an invoker every judge
// task fails with JudgeUnavailable: a verdict is never made up.
class LlmJudgeTaskExecutor : public TaskExecutor {
 public:
  explicit LlmJudgeTaskExecutor(std::shared_ptr<const JudgeInvoker> invoker,
                                std::shared_ptr<const CompiledForms> forms = nullptr)
      : invoker_(std::move(invoker)), forms_(forms_or_empty(std::move(forms))) {}

  runtime::Task<TaskOutcome> execute(const spec::EvalTask& task, const TaskContext& context,
                                     std::uint32_t stage) const override;
  bool completes_without_waiting() const override { return false; }

 private:
  std::shared_ptr<const JudgeInvoker> invoker_;
  std::shared_ptr<const CompiledForms> forms_;
};

}  // namespace velk::zorv
