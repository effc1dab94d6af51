#pragma once

#include "zorv/tasks/task_executor.hpp"

namespace velk::zorv {

// Checks one field of the agent envelope a record carries; a field that does
// not resolve is null to the operator.
class AgentAssertionTaskExecutor : public TaskExecutor {
 public:
  runtime::Task<TaskOutcome> execute(const spec::EvalTask& task, const TaskContext& context,
                                     std::uint32_t stage) const override;
  bool completes_without_waiting() const override { return true; }
};

TaskOutcome evaluate_agent_assertion_task(const spec::AgentAssertionTask& task, const TaskContext& context,
                                          std::uint32_t stage);

}  // namespace velk::zorv
