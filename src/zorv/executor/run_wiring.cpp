#include "zorv/executor/run_wiring.hpp"

#include <set>

#include "zorv/tasks/agent_assertion_task.hpp"
#include "zorv/tasks/assertion_task.hpp"
#include "zorv/tasks/llm_judge_task.hpp"
#include "zorv/tasks/trace_assertion_task.hpp"

namespace velk::zorv {

namespace {

[[noreturn]] void fail_wiring(EvalError error) { throw EvalRunError(EvalRunError::Engine{std::move(error)}); }

}  // namespace

EvalExecutor build_eval_executor(std::shared_ptr<const spec::EvalSpec> spec,
                                 std::shared_ptr<const JudgeInvoker> judge) {
  auto trace_source = std::make_shared<const InMemoryTraceSource>();
  spec::EvalPlan plan;
  try {
    plan = spec::build_eval_plan(spec->tasks);
  } catch (const spec::EvalPlanError& error) {
    throw EvalRunError(EvalRunError::Planning{error.what()});
  }
  EvalExecutor executor;
  for (const auto& [key, task] : spec->tasks) {
    const spec::TaskId& id = spec::task_id_of(task);
    if (!executor.tasks.emplace(id.text(), task).second) fail_wiring(DuplicateTaskId{id});
  }
  for (const auto& [key, task] : spec->tasks) {
    for (const spec::TaskId& dependency : spec::depends_on_of(task)) {
      if (!executor.tasks.contains(dependency.text())) {
        fail_wiring(UnknownDependency{spec::task_id_of(task), dependency});
      }
    }
  }
  std::set<std::string> planned;
  for (const spec::PlanStage& stage : plan.stages) {
    for (const spec::TaskId& id : stage.task_ids) planned.insert(id.text());
  }
  for (const auto& [key, task] : spec->tasks) {
    const spec::TaskId& id = spec::task_id_of(task);
    if (!planned.contains(id.text())) fail_wiring(UnknownDependency{id, id});
  }
  for (const auto& [key, task] : spec->tasks) {
    for (const spec::TaskId& dependency : spec::depends_on_of(task)) executor.depended_on.insert(dependency.text());
  }
  auto forms = std::make_shared<const CompiledForms>(spec->tasks);
  executor.stages = std::move(plan.stages);
  executor.executors = {
      std::make_shared<const AssertionTaskExecutor>(forms),
      std::make_shared<const LlmJudgeTaskExecutor>(std::move(judge), forms),
      std::make_shared<const TraceAssertionTaskExecutor>(std::move(trace_source), kTraceFetchDeadline, forms),
      std::make_shared<const AgentAssertionTaskExecutor>(forms)};
  executor.forms = std::move(forms);
  executor.spec = std::move(spec);
  return executor;
}

}  // namespace velk::zorv
