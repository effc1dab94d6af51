#pragma once

// The spine of an eval run over pre-collected records: the records one
// after another, the stages of each record in order, dependency and
// condition skips, the admitted tasks of a stage, and the scoring at the end.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "base/runtime/task.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/verifier/eval_plan.hpp"
#include "spec/verifier/eval_spec.hpp"
#include "zorv/operators/eval_error.hpp"
#include "zorv/records/eval_record.hpp"
#include "zorv/results/eval_results.hpp"
#include "zorv/results/results_spool.hpp"
#include "zorv/tasks/task_executor.hpp"

namespace velk::zorv {

// What a run is driven with; read-only while a run uses it.
struct EvalExecutor {
  std::vector<spec::PlanStage> stages;
  std::shared_ptr<const spec::EvalSpec> spec;
  std::unordered_map<std::string, spec::EvalTask> tasks;
  std::array<std::shared_ptr<const TaskExecutor>, kTaskKindCount> executors;
  // The compiled paths and operators of the tasks and their conditions.
  std::shared_ptr<const CompiledForms> forms;
  // The tasks some task depends on: only their outcomes are kept for later
  // stages of a record.
  std::unordered_set<std::string> depended_on;
};

// The failure of a whole run: "engine scoring failed: <EvalError>", "eval
// planning failed: <text>", "orchestrator invariant violated: <text>" or
// "publisher subject_ref is required to aggregate mechanic results".
class EvalRunError : public spec::CatalogueFailure {
 public:
  struct Engine {
    EvalError error;
  };
  struct Planning {
    std::string text;
  };
  struct Invariant {
    std::string text;
  };
  struct MissingPublisherSubject {};
  using Case = std::variant<Engine, Planning, Invariant, MissingPublisherSubject>;

  explicit EvalRunError(Case error);

  const Case& error() const noexcept { return case_; }
  spec::VelkError to_velk_error() const override;

 private:
  Case case_;
};

// How many jobs of a stage run at once: the runtime's workers times four,
// or 64 when no runtime is running.
std::size_t stage_job_cap();

// Runs the eval over the records (in file order) and scores it. Every
// failure ends the whole run with EvalRunError; nothing partial is returned.
// The tasks read each record's context where it stands: the records outlive
// the run.
runtime::Task<EvalResults> execute_eval_run(const EvalExecutor& executor,
                                            const std::vector<EvalRecordObservation>& records, RunIdentity identity,
                                            std::optional<spec::CardRef> subject);

// The same run with its assertion results written to `spool` as they are
// scored: gives the outline of the results (every task list empty) with the
// counts of the lists. A result the spool refuses to write fails the run
// only when its document is written (ResultsSpool::refusal()).
runtime::Task<ResultsOutline> execute_spooled_eval_run(const EvalExecutor& executor,
                                                       const std::vector<EvalRecordObservation>& records,
                                                       RunIdentity identity, std::optional<spec::CardRef> subject,
                                                       ResultsSpool& spool);

// "model::risk::churn::1.2.0"; "<missing-space>" stands for an absent space.
std::string subject_key(const spec::CardRef& subject);

}  // namespace velk::zorv
