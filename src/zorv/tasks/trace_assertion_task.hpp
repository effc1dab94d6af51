#pragma once

#include <chrono>
#include <memory>

#include "zorv/tasks/task_executor.hpp"
#include "zorv/tasks/trace_source.hpp"

namespace velk::zorv {

// Checks a value selected from the trace of the record, fetched from the
// trace source within the deadline.
class TraceAssertionTaskExecutor : public TaskExecutor {
 public:
  TraceAssertionTaskExecutor(std::shared_ptr<const TraceSource> source, std::chrono::nanoseconds deadline,
                             std::shared_ptr<const CompiledForms> forms = nullptr)
      : source_(std::move(source)), deadline_(deadline), forms_(forms_or_empty(std::move(forms))) {}

  runtime::Task<TaskOutcome> execute(const spec::EvalTask& task, const TaskContext& context,
                                     std::uint32_t stage) const override;
  bool completes_without_waiting() const override { return false; }

 private:
  std::shared_ptr<const TraceSource> source_;
  std::chrono::nanoseconds deadline_;
  std::shared_ptr<const CompiledForms> forms_;
};

}  // namespace velk::zorv
