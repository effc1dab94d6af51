#include "zorv/executor/eval_executor.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <set>
#include <utility>

#include "base/runtime/run_capped.hpp"
#include "base/runtime/runtime.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/verifier/task_id_rule.hpp"
#include "zorv/failure/eval_failure.hpp"
#include "zorv/scoring/score_run.hpp"
#include "zorv/tasks/task_context.hpp"
#include "zorv/tasks/task_steps.hpp"

namespace velk::zorv {

namespace {

constexpr std::string_view kRecordsScenario = "records";
constexpr std::size_t kJobsPerWorker = 4;
constexpr std::size_t kJobsWithoutRuntime = 64;
// Stage jobs run until they end; this only satisfies the capped runner.
constexpr auto kNoStageTimeLimit = std::chrono::hours(24 * 365);

std::string run_error_text(const EvalRunError::Case& error) {
  if (const auto* engine = std::get_if<EvalRunError::Engine>(&error)) {
    return "engine scoring failed: " + engine->error.message();
  }
  if (const auto* planning = std::get_if<EvalRunError::Planning>(&error)) {
    return "eval planning failed: " + planning->text;
  }
  if (const auto* invariant = std::get_if<EvalRunError::Invariant>(&error)) {
    return "orchestrator invariant violated: " + invariant->text;
  }
  return "publisher subject_ref is required to aggregate mechanic results";
}

[[noreturn]] void fail_engine(EvalError error) { throw EvalRunError(EvalRunError::Engine{std::move(error)}); }

// A skipped task of a stage: by its condition (no upstream) or because a
// dependency was skipped.
struct SkipNote {
  std::optional<spec::TaskId> upstream;
};

bool evaluate_link(const CompiledForms& forms, const spec::TaskId& task, const spec::EvalCondition& link,
                   const Json& document) {
  Json value;
  try {
    value = select_strict(forms, document, link.path, task);
  } catch (const EvalFailure& failure) {
    if (const auto* unresolved = std::get_if<ExtractPathUnresolved>(&failure.error())) {
      throw EvalFailure(ConditionPathUnresolved{unresolved->task, unresolved->path});
    }
    throw;
  }
  return compare_for_task(forms, task, value, link.op, link.expected).passed;
}

// Walks the chain: a link's own combinator may stop the walk early (or
// with true, and with false); the combinator of the previous link joins
// its result, an absent one as and.
bool condition_holds(const CompiledForms& forms, const spec::TaskId& task, const spec::EvalCondition& condition,
                     const Json& document) {
  bool accumulated = false;
  std::optional<spec::ConditionCombinator> pending;
  bool first = true;
  for (const spec::EvalCondition* link = &condition; link != nullptr; link = link->subsequent.get()) {
    const bool result = evaluate_link(forms, task, *link, document);
    if (first) {
      accumulated = result;
      first = false;
    } else if (pending == spec::ConditionCombinator::Or) {
      accumulated = accumulated || result;
    } else {
      accumulated = accumulated && result;
    }
    if (link->combinator == spec::ConditionCombinator::Or && accumulated) return true;
    if (link->combinator == spec::ConditionCombinator::And && !accumulated) return false;
    pending = link->combinator;
  }
  return accumulated;
}

// A task of a plan stage, resolved once for a run: the task (none when the
// plan names a task the executor lacks) and whether some task depends on it.
struct StageTask {
  const spec::TaskId* id = nullptr;
  const spec::EvalTask* task = nullptr;
  bool depended_on = false;
};

struct StagePlan {
  const spec::PlanStage* stage = nullptr;
  std::vector<StageTask> tasks;
};

// Where a run puts its assertion results, one by one as they are scored, in
// record order.
class RunResults {
 public:
  RunResults() = default;
  RunResults(const RunResults&) = delete;
  RunResults& operator=(const RunResults&) = delete;
  virtual ~RunResults() = default;
  virtual void add(AssertionResult&& result) = 0;
};

// What a run keeps across its records: the resolved stages, where the
// results go, and the outcomes of the stage being run.
struct RunState {
  std::vector<StagePlan> stages;
  RunResults& results;
  std::vector<std::optional<TaskOutcome>> outcomes;
};

// The results kept whole, each task's list taking room for one result a
// record at once (a task gives at most one result a record).
class ResultLists final : public RunResults {
 public:
  explicit ResultLists(std::size_t record_count) : record_count_(record_count) {}

  void add(AssertionResult&& result) override {
    if (list_ == nullptr || *list_key_ != result.task_id) {
      const auto [entry, added] = lists_.try_emplace(result.task_id);
      if (added) entry->second.reserve(record_count_);
      list_key_ = &entry->first;
      list_ = &entry->second;
    }
    list_->push_back(std::move(result));
  }

  TaskResultsMap take() { return std::move(lists_); }

 private:
  std::size_t record_count_;
  TaskResultsMap lists_;
  const TaskId* list_key_ = nullptr;
  std::vector<AssertionResult>* list_ = nullptr;
};

// The results written to a spool as they come, the capture policy applied
// first. A result whose value cannot be captured is kept out; the first
// such failure in document order (by task, then in record order) ends the
// run once every record has run, as scoring whole lists would.
class SpooledResults final : public RunResults {
 public:
  SpooledResults(ResultsSpool& spool, std::optional<spec::ContextCapture> mode) : spool_(spool), mode_(mode) {}

  void add(AssertionResult&& result) override {
    received_any_ = true;
    try {
      capture_context(result, mode_);
    } catch (const EvalFailure& failure) {
      capture_failures_.try_emplace(result.task_id, failure);
      return;
    }
    spool_.add(result);
  }

  bool received_any() const noexcept { return received_any_; }

  void throw_first_capture_failure() const {
    if (!capture_failures_.empty()) throw capture_failures_.begin()->second;
  }

 private:
  ResultsSpool& spool_;
  std::optional<spec::ContextCapture> mode_;
  std::map<TaskId, EvalFailure> capture_failures_;
  bool received_any_ = false;
};

std::vector<StagePlan> resolve_stages(const EvalExecutor& executor) {
  std::vector<StagePlan> stages;
  stages.reserve(executor.stages.size());
  for (const spec::PlanStage& stage : executor.stages) {
    StagePlan plan{&stage, {}};
    plan.tasks.reserve(stage.task_ids.size());
    for (const spec::TaskId& id : stage.task_ids) {
      const auto found = executor.tasks.find(id.text());
      plan.tasks.push_back(StageTask{&id, found == executor.tasks.end() ? nullptr : &found->second,
                                     executor.depended_on.contains(id.text())});
    }
    stages.push_back(std::move(plan));
  }
  return stages;
}

struct RecordRun {
  std::shared_ptr<const TaskContext> context;
  std::set<spec::TaskId> skipped;
};

runtime::Task<void> run_stage(const EvalExecutor& executor, StagePlan& plan, RecordRun& record, RunState& run) {
  const TaskContext& context = *record.context;
  const spec::PlanStage& stage = *plan.stage;
  std::vector<std::optional<TaskOutcome>>& outcomes = run.outcomes;
  outcomes.clear();
  outcomes.resize(plan.tasks.size());
  std::vector<std::size_t> admitted;
  admitted.reserve(plan.tasks.size());
  for (std::size_t i = 0; i < plan.tasks.size(); ++i) {
    const StageTask& slot = plan.tasks[i];
    const spec::TaskId& id = *slot.id;
    if (slot.task == nullptr) {
      fail_engine(DagInvalid{"plan stage " + std::to_string(stage.index) + " references unknown task " + id.text()});
    }
    const spec::EvalTask& task = *slot.task;
    const bool upstream_skipped =
        !record.skipped.empty() &&
        std::any_of(spec::depends_on_of(task).begin(), spec::depends_on_of(task).end(),
                    [&](const spec::TaskId& dependency) { return record.skipped.contains(dependency); });
    if (upstream_skipped) {
      record.skipped.insert(id);
      continue;
    }
    if (const auto& condition = spec::condition_of(task)) {
      const Json document = build_task_context(*context.record_value, *context.recorded, spec::depends_on_of(task));
      if (!condition_holds(*executor.forms, id, *condition, document)) {
        record.skipped.insert(id);
        continue;
      }
    }
    admitted.push_back(i);
  }

  // Tasks that never wait are evaluated here, one after another; the others
  // run as jobs on the runtime, at most stage_job_cap() at once.
  std::vector<std::size_t> waiting;
  for (const std::size_t i : admitted) {
    const spec::EvalTask& task = *plan.tasks[i].task;
    const TaskExecutor& kind_executor = *executor.executors[task.index()];
    if (!kind_executor.completes_without_waiting()) {
      waiting.push_back(i);
      continue;
    }
    outcomes[i] = kind_executor.evaluate(task, context, stage.index);
  }
  if (!waiting.empty()) {
    std::vector<runtime::Task<TaskOutcome>> jobs;
    jobs.reserve(waiting.size());
    for (const std::size_t i : waiting) {
      const spec::EvalTask& task = *plan.tasks[i].task;
      jobs.push_back(executor.executors[task.index()]->execute(task, context, stage.index));
    }
    const std::size_t cap = stage_job_cap();
    std::vector<runtime::RunResult<TaskOutcome>> finished =
        co_await runtime::run_capped(std::move(jobs), cap, kNoStageTimeLimit);
    for (std::size_t j = 0; j < finished.size(); ++j) {
      if (finished[j].error) std::rethrow_exception(finished[j].error);
      outcomes[waiting[j]] = std::move(*finished[j].value);
    }
  }

  // Results in the stage's order; the outcomes a later task can read (a task
  // depends on them) go into the next stage's context.
  std::shared_ptr<RecordedResults> recorded;
  for (std::size_t i = 0; i < plan.tasks.size(); ++i) {
    std::optional<TaskOutcome>& outcome = outcomes[i];
    if (!outcome) continue;
    StageTask& slot = plan.tasks[i];
    if (!slot.depended_on) {
      run.results.add(std::move(outcome->result));
      continue;
    }
    run.results.add(spec::AssertionResult(outcome->result));
    if (!recorded) recorded = std::make_shared<RecordedResults>(*context.recorded);
    recorded->insert_or_assign(slot.id->text(), std::make_shared<const TaskOutcome>(std::move(*outcome)));
  }
  if (!recorded) co_return;
  auto next = std::make_shared<TaskContext>(context);
  next->recorded = std::move(recorded);
  record.context = std::move(next);
}

// The first stage's context of a record. The record's value is the
// observation's own (the records outlive the run), and a record without
// media or results shares the empty ones.
TaskContext first_context(const RunIdentity& identity, const EvalRecordObservation& observation) {
  static const auto kNoMedia = std::make_shared<const MediaBindings>();
  static const auto kNoResults = std::make_shared<const RecordedResults>();
  static const auto kNoRequiredMedia = std::make_shared<const std::vector<std::string>>();
  std::shared_ptr<const MediaBindings> media = kNoMedia;
  if (observation.media) {
    auto bindings = std::make_shared<MediaBindings>();
    for (const spec::MediaRef& attachment : *observation.media) bindings->insert_or_assign(attachment.id, attachment);
    media = std::move(bindings);
  }
  return TaskContext{identity.run_id,
                     std::string(kRecordsScenario),
                     observation.record_id,
                     std::shared_ptr<const Json>(std::shared_ptr<const Json>(), &observation.context),
                     kNoResults,
                     std::move(media),
                     kNoRequiredMedia,
                     observation.trace_id};
}

runtime::Task<void> run_record(const EvalExecutor& executor, const RunIdentity& identity,
                               const EvalRecordObservation& observation, RunState& run) {
  RecordRun record{std::make_shared<const TaskContext>(first_context(identity, observation)), {}};
  for (StagePlan& stage : run.stages) co_await run_stage(executor, stage, record, run);
}

std::uint64_t elapsed_ms(const time::UtcInstant& from, const time::UtcInstant& to) {
  if (to <= from) return 0;
  const std::int64_t nanos = (to.seconds - from.seconds) * 1'000'000'000 +
                             (static_cast<std::int64_t>(to.nanos) - static_cast<std::int64_t>(from.nanos));
  return static_cast<std::uint64_t>(nanos / 1'000'000);
}

// The one scenario of a run over records, timed from its first record.
struct RecordsScenario {
  time::UtcInstant started_at;
  std::uint64_t duration_ms = 0;
};

runtime::Task<RecordsScenario> run_records(const EvalExecutor& executor,
                                           const std::vector<EvalRecordObservation>& records,
                                           const RunIdentity& identity, RunResults& results) {
  try {
    spec::parse_task_id("scenario_id", kRecordsScenario);
  } catch (const spec::VelkError& error) {
    throw EvalRunError(EvalRunError::Invariant{"static records scenario id failed validation: " + error.text()});
  }
  const time::UtcInstant run_start = time::UtcInstant::now();
  RunState run{resolve_stages(executor), results, {}};
  for (const EvalRecordObservation& observation : records) co_await run_record(executor, identity, observation, run);
  co_return RecordsScenario{run_start, elapsed_ms(run_start, time::UtcInstant::now())};
}

// The records scenario with the subject's task lists; a run with results
// needs a subject.
ScenarioOutcome records_outcome(const RecordsScenario& run, const std::optional<spec::CardRef>& subject,
                                TaskResultsMap task_results) {
  ScenarioOutcome scenario;
  scenario.scenario_id = std::string(kRecordsScenario);
  scenario.started_at = run.started_at;
  scenario.duration_ms = run.duration_ms;
  if (!task_results.empty()) {
    if (!subject) throw EvalRunError(EvalRunError::MissingPublisherSubject{});
    scenario.mechanic_results.emplace(subject_key(*subject), SubjectOutcome{*subject, std::move(task_results)});
  }
  return scenario;
}

ResultsConfig results_config(const EvalExecutor& executor) {
  return ResultsConfig{executor.spec->context_capture, executor.spec->pass_gate};
}

runtime::Task<EvalResults> run_whole(const EvalExecutor& executor, const std::vector<EvalRecordObservation>& records,
                                     RunIdentity identity, std::optional<spec::CardRef> subject) {
  ResultLists lists(records.size());
  const RecordsScenario run = co_await run_records(executor, records, identity, lists);
  std::vector<ScenarioOutcome> scenarios;
  scenarios.push_back(records_outcome(run, subject, lists.take()));
  co_return score_run(results_config(executor), std::move(identity), std::move(scenarios));
}

runtime::Task<ResultsOutline> run_spooled(const EvalExecutor& executor,
                                          const std::vector<EvalRecordObservation>& records, RunIdentity identity,
                                          std::optional<spec::CardRef> subject, ResultsSpool& spool) {
  SpooledResults spooled(spool, executor.spec->context_capture);
  const RecordsScenario run = co_await run_records(executor, records, identity, spooled);
  if (spooled.received_any() && !subject) throw EvalRunError(EvalRunError::MissingPublisherSubject{});
  spooled.throw_first_capture_failure();
  const TaskCountsMap counts = spool.counts();
  TaskResultsMap empty_lists;
  for (const auto& [task, task_counts] : counts) empty_lists.emplace(task, std::vector<AssertionResult>{});
  std::vector<ScenarioOutcome> scenarios;
  scenarios.push_back(records_outcome(run, subject, std::move(empty_lists)));
  std::vector<std::map<std::string, TaskCountsMap>> scenario_counts(1);
  if (subject && !counts.empty()) scenario_counts.front().emplace(subject_key(*subject), counts);
  co_return score_counted_run(results_config(executor), std::move(identity), std::move(scenarios), scenario_counts);
}

// Maps the failures of a run to EvalRunError.
template <typename Result>
runtime::Task<Result> as_run_failure(runtime::Task<Result> run) {
  try {
    co_return co_await std::move(run);
  } catch (const EvalFailure& failure) {
    fail_engine(failure.error());
  } catch (const EvalRunError&) {
    throw;
  } catch (const std::exception& crash) {
    fail_engine(DagInvalid{std::string("task join failure: ") + crash.what()});
  }
}

}  // namespace

EvalRunError::EvalRunError(Case error) : spec::CatalogueFailure(run_error_text(error)), case_(std::move(error)) {}

spec::VelkError EvalRunError::to_velk_error() const { return spec::VelkError(spec::VelkErrorKind::Internal, what()); }

std::size_t stage_job_cap() {
  const runtime::Runtime* current = runtime::Runtime::current();
  return current == nullptr ? kJobsWithoutRuntime : current->worker_count() * kJobsPerWorker;
}

runtime::Task<EvalResults> execute_eval_run(const EvalExecutor& executor,
                                            const std::vector<EvalRecordObservation>& records, RunIdentity identity,
                                            std::optional<spec::CardRef> subject) {
  return as_run_failure(run_whole(executor, records, std::move(identity), std::move(subject)));
}

runtime::Task<ResultsOutline> execute_spooled_eval_run(const EvalExecutor& executor,
                                                       const std::vector<EvalRecordObservation>& records,
                                                       RunIdentity identity, std::optional<spec::CardRef> subject,
                                                       ResultsSpool& spool) {
  return as_run_failure(run_spooled(executor, records, std::move(identity), std::move(subject), spool));
}

std::string subject_key(const spec::CardRef& subject) {
  std::string kind(spec::card_kind_name(subject.kind));
  for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string space = subject.space ? subject.space->text() : "<missing-space>";
  return kind + "::" + space + "::" + subject.name.text() + "::" + subject.version.text();
}

}  // namespace velk::zorv
