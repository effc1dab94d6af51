#pragma once

// A finished run (the candidate) set beside an earlier one (the baseline),
// level by level: subjects and their tasks, scenarios, the run as a whole.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "zorv/results/eval_results.hpp"

namespace velk::zorv {

enum class ChangeFlag { Improved, Regressed, Unchanged };

struct TaskDelta {
  std::string task_id;
  double baseline_pass_rate = 0.0;
  double candidate_pass_rate = 0.0;
  double delta = 0.0;
  ChangeFlag flag = ChangeFlag::Unchanged;
};

struct TaskStatusChange {
  std::string task_id;
  bool baseline_passed = false;
  bool candidate_passed = false;
};

struct UnmatchedSubject {
  std::string subject_key;
  CardRef subject_ref;
};

struct SubjectComparison {
  std::string subject_key;
  CardRef subject_ref;
  double baseline_pass_rate = 0.0;
  double candidate_pass_rate = 0.0;
  double pass_rate_delta = 0.0;
  ChangeFlag flag = ChangeFlag::Unchanged;
  std::map<std::string, TaskDelta> per_task_deltas;
  std::vector<TaskStatusChange> task_status_changes;
  std::vector<std::string> missing_tasks_candidate_only;
  std::vector<std::string> missing_tasks_baseline_only;
};

struct ScenarioComparison {
  std::string scenario_id;
  bool baseline_passed = false;
  bool candidate_passed = false;
  bool status_changed = false;
  std::map<std::string, double> per_subject_deltas;
  std::vector<std::string> missing_subjects_candidate_only;
  std::vector<std::string> missing_subjects_baseline_only;
};

struct SystemComparison {
  double baseline_pass_rate = 0.0;
  double candidate_pass_rate = 0.0;
  double pass_rate_delta = 0.0;
  ChangeFlag flag = ChangeFlag::Unchanged;
  double baseline_scenario_pass_rate = 0.0;
  double candidate_scenario_pass_rate = 0.0;
  double scenario_pass_rate_delta = 0.0;
  std::uint64_t scenario_status_changes = 0;
};

struct RunComparison {
  static constexpr double kRegressionThreshold = 0.05;
  static constexpr double kPerTaskPassCut = 0.5;

  std::string baseline_run_id;
  std::string candidate_run_id;
  std::map<std::string, SubjectComparison> subjects;
  std::map<std::string, ScenarioComparison> scenarios;
  SystemComparison system;
  std::map<std::string, TaskDelta> cross_cutting_task_deltas;
  std::vector<UnmatchedSubject> subjects_baseline_only;
  std::vector<UnmatchedSubject> subjects_candidate_only;
  std::vector<std::string> scenarios_baseline_only;
  std::vector<std::string> scenarios_candidate_only;
  std::vector<std::string> regressed_subjects;
  std::vector<std::string> improved_subjects;
  double regression_threshold = kRegressionThreshold;
  double per_task_pass_cut = kPerTaskPassCut;
  time::UtcInstant created_at;
};

// "regressed" below -0.05, "improved" above 0.05, each by more than 2^-49;
// "unchanged" otherwise, NaN included.
ChangeFlag classify_change(double delta);

// Reads the clock once, for created_at; cannot fail.
RunComparison compare_runs(const EvalResults& baseline, const EvalResults& candidate);
// The same with a candidate whose assertion results were written out: the
// scenarios' per-subject rates come from the outline's counts.
RunComparison compare_runs(const EvalResults& baseline, const ResultsOutline& candidate);

// The document as comparison.json holds it: two-space indentation, no final
// line feed.
std::string write_run_comparison_json(const RunComparison& comparison);

const record::Enumeration<ChangeFlag>& describe(record::Tag<ChangeFlag>);
const record::RecordSpec& describe(record::Tag<TaskDelta>);
const record::RecordSpec& describe(record::Tag<TaskStatusChange>);
const record::RecordSpec& describe(record::Tag<UnmatchedSubject>);
const record::RecordSpec& describe(record::Tag<SubjectComparison>);
const record::RecordSpec& describe(record::Tag<ScenarioComparison>);
const record::RecordSpec& describe(record::Tag<SystemComparison>);
const record::RecordSpec& describe(record::Tag<RunComparison>);

}  // namespace velk::zorv
