#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "spec/error/catalogue_failure.hpp"
#include "spec/verifier/eval_task.hpp"

namespace velk::spec {

// One stage of an eval: tasks whose dependencies all ran in earlier stages,
// in ascending byte order of their identifiers.
struct PlanStage {
  std::uint32_t index = 0;
  std::vector<TaskId> task_ids;
  friend bool operator==(const PlanStage&, const PlanStage&) = default;
};

struct EvalPlan {
  std::vector<PlanStage> stages;
  std::size_t task_count = 0;
  friend bool operator==(const EvalPlan&, const EvalPlan&) = default;
};

// Why the tasks of an eval cannot be planned. what() is the display text.
class EvalPlanError : public CatalogueFailure {
 public:
  struct Cycle {
    std::vector<TaskId> path;
    friend bool operator==(const Cycle&, const Cycle&) = default;
  };
  struct MissingDependency {
    TaskId task;
    TaskId dependency;
    friend bool operator==(const MissingDependency&, const MissingDependency&) = default;
  };
  struct SelfDependency {
    TaskId task;
    friend bool operator==(const SelfDependency&, const SelfDependency&) = default;
  };
  using Reason = std::variant<Cycle, MissingDependency, SelfDependency>;

  explicit EvalPlanError(Reason reason);

  const Reason& reason() const noexcept { return reason_; }

  VelkError to_velk_error() const override;

 private:
  Reason reason_;
};

// Groups the tasks into stages; throws EvalPlanError for a task that
// depends on itself, on a task outside the map, or for a cycle.
EvalPlan build_eval_plan(const TaskMap& tasks);

}  // namespace velk::spec
