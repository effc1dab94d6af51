#include "zorv/compare/run_comparison.hpp"

#include <cmath>

#include "spec/identity/card_ref_record.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::zorv {

using namespace velk::record;

namespace {

// 2^-49: eight times the double-precision machine epsilon.
constexpr double kFlagTolerance = 1.7763568394002505e-15;

const std::string& key_text(const std::string& key) { return key; }
const std::string& key_text(const TaskId& key) { return key.text(); }

bool passes_cut(double rate) { return rate >= RunComparison::kPerTaskPassCut; }

template <typename Map>
std::vector<std::string> keys_missing_from(const Map& from, const Map& other) {
  std::vector<std::string> missing;
  for (const auto& [key, value] : from) {
    if (!other.contains(key)) missing.push_back(key_text(key));
  }
  return missing;
}

TaskDelta task_delta(const std::string& task_id, double baseline, double candidate) {
  const double delta = candidate - baseline;
  return TaskDelta{task_id, baseline, candidate, delta, classify_change(delta)};
}

// The counts of each subject's results in each scenario, from the lists.
ScenarioSubjectCounts counts_of_lists(const EvalResults& results) {
  ScenarioSubjectCounts counts;
  for (const auto& [scenario_id, scenario] : results.scenarios) {
    std::map<std::string, ResultCounts>& subjects = counts[scenario_id];
    for (const auto& [subject_key, tasks] : scenario.mechanic_results) {
      ResultCounts& subject = subjects[subject_key];
      for (const auto& [task_id, list] : tasks) {
        subject.total += list.size();
        for (const AssertionResult& result : list) subject.passed += result.passed ? 1 : 0;
      }
    }
  }
  return counts;
}

double subject_pass_rate(const ScenarioSubjectCounts& counts, const std::string& scenario_id,
                         const std::string& subject_key) {
  const auto scenario = counts.find(scenario_id);
  if (scenario == counts.end()) return 0.0;
  const auto subject = scenario->second.find(subject_key);
  if (subject == scenario->second.end() || subject->second.total == 0) return 0.0;
  return static_cast<double>(subject->second.passed) / static_cast<double>(subject->second.total);
}

SubjectComparison compare_subject(const std::string& key, const SubjectResults& baseline,
                                  const SubjectResults& candidate) {
  SubjectComparison comparison;
  comparison.subject_key = key;
  comparison.subject_ref = baseline.subject_ref;
  comparison.baseline_pass_rate = baseline.metrics.pass_rate;
  comparison.candidate_pass_rate = candidate.metrics.pass_rate;
  comparison.pass_rate_delta = comparison.candidate_pass_rate - comparison.baseline_pass_rate;
  comparison.flag = classify_change(comparison.pass_rate_delta);
  const TaskRateMap& before = baseline.metrics.per_task_pass_rate;
  const TaskRateMap& after = candidate.metrics.per_task_pass_rate;
  for (const auto& [task_id, b] : before) {
    const auto found = after.find(task_id);
    if (found == after.end()) continue;
    const double c = found->second;
    comparison.per_task_deltas.emplace(task_id.text(), task_delta(task_id.text(), b, c));
    if (passes_cut(b) != passes_cut(c)) {
      comparison.task_status_changes.push_back(TaskStatusChange{task_id.text(), passes_cut(b), passes_cut(c)});
    }
  }
  comparison.missing_tasks_candidate_only = keys_missing_from(before, after);
  comparison.missing_tasks_baseline_only = keys_missing_from(after, before);
  return comparison;
}

ScenarioComparison compare_scenario(const std::string& key, const ScenarioResult& baseline,
                                    const ScenarioSubjectCounts& baseline_counts, const ScenarioResult& candidate,
                                    const ScenarioSubjectCounts& candidate_counts) {
  ScenarioComparison comparison;
  comparison.scenario_id = key;
  comparison.baseline_passed = baseline.scenario_passed;
  comparison.candidate_passed = candidate.scenario_passed;
  comparison.status_changed = baseline.scenario_passed != candidate.scenario_passed;
  for (const auto& [subject_key, tasks] : baseline.mechanic_results) {
    const auto found = candidate.mechanic_results.find(subject_key);
    if (found == candidate.mechanic_results.end()) continue;
    comparison.per_subject_deltas.emplace(subject_key, subject_pass_rate(candidate_counts, key, subject_key) -
                                                           subject_pass_rate(baseline_counts, key, subject_key));
  }
  comparison.missing_subjects_candidate_only = keys_missing_from(baseline.mechanic_results, candidate.mechanic_results);
  comparison.missing_subjects_baseline_only = keys_missing_from(candidate.mechanic_results, baseline.mechanic_results);
  return comparison;
}

}  // namespace

ChangeFlag classify_change(double delta) {
  const double threshold = RunComparison::kRegressionThreshold;
  if (delta < -threshold && std::fabs(delta + threshold) > kFlagTolerance) return ChangeFlag::Regressed;
  if (delta > threshold && std::fabs(delta - threshold) > kFlagTolerance) return ChangeFlag::Improved;
  return ChangeFlag::Unchanged;
}

namespace {

RunComparison compare_counted_runs(const EvalResults& baseline, const EvalResults& candidate,
                                   const ScenarioSubjectCounts& candidate_counts) {
  const ScenarioSubjectCounts baseline_counts = counts_of_lists(baseline);
  RunComparison comparison;
  comparison.baseline_run_id = baseline.identity.run_id;
  comparison.candidate_run_id = candidate.identity.run_id;
  for (const auto& [key, before] : baseline.subjects) {
    const auto found = candidate.subjects.find(key);
    if (found == candidate.subjects.end()) {
      comparison.subjects_baseline_only.push_back(UnmatchedSubject{key, before.subject_ref});
      continue;
    }
    SubjectComparison subject = compare_subject(key, before, found->second);
    if (subject.flag == ChangeFlag::Regressed) comparison.regressed_subjects.push_back(key);
    if (subject.flag == ChangeFlag::Improved) comparison.improved_subjects.push_back(key);
    comparison.subjects.emplace(key, std::move(subject));
  }
  for (const auto& [key, after] : candidate.subjects) {
    if (!baseline.subjects.contains(key)) {
      comparison.subjects_candidate_only.push_back(UnmatchedSubject{key, after.subject_ref});
    }
  }
  for (const auto& [key, before] : baseline.scenarios) {
    const auto found = candidate.scenarios.find(key);
    if (found == candidate.scenarios.end()) continue;
    ScenarioComparison scenario = compare_scenario(key, before, baseline_counts, found->second, candidate_counts);
    comparison.system.scenario_status_changes += scenario.status_changed ? 1 : 0;
    comparison.scenarios.emplace(key, std::move(scenario));
  }
  comparison.scenarios_baseline_only = keys_missing_from(baseline.scenarios, candidate.scenarios);
  comparison.scenarios_candidate_only = keys_missing_from(candidate.scenarios, baseline.scenarios);
  SystemComparison& system = comparison.system;
  system.baseline_pass_rate = baseline.metrics.pass_rate;
  system.candidate_pass_rate = candidate.metrics.pass_rate;
  system.pass_rate_delta = system.candidate_pass_rate - system.baseline_pass_rate;
  system.flag = classify_change(system.pass_rate_delta);
  system.baseline_scenario_pass_rate = baseline.metrics.scenario_pass_rate;
  system.candidate_scenario_pass_rate = candidate.metrics.scenario_pass_rate;
  system.scenario_pass_rate_delta = system.candidate_scenario_pass_rate - system.baseline_scenario_pass_rate;
  for (const auto& [task_id, b] : baseline.metrics.per_task_pass_rate) {
    const auto found = candidate.metrics.per_task_pass_rate.find(task_id);
    if (found == candidate.metrics.per_task_pass_rate.end()) continue;
    comparison.cross_cutting_task_deltas.emplace(task_id.text(), task_delta(task_id.text(), b, found->second));
  }
  comparison.created_at = time::UtcInstant::now();
  return comparison;
}

}  // namespace

RunComparison compare_runs(const EvalResults& baseline, const EvalResults& candidate) {
  return compare_counted_runs(baseline, candidate, counts_of_lists(candidate));
}

RunComparison compare_runs(const EvalResults& baseline, const ResultsOutline& candidate) {
  return compare_counted_runs(baseline, candidate.results, candidate.scenario_counts);
}

std::string write_run_comparison_json(const RunComparison& comparison) { return write_indented_text(comparison); }

const Enumeration<ChangeFlag>& describe(Tag<ChangeFlag>) {
  static const Enumeration<ChangeFlag> spec(
      "ChangeFlag",
      {{ChangeFlag::Improved, "improved"}, {ChangeFlag::Regressed, "regressed"}, {ChangeFlag::Unchanged, "unchanged"}});
  return spec;
}

const RecordSpec& describe(Tag<TaskDelta>) {
  static const RecordSpec spec("TaskDelta", Unknown::Refuse,
                               {
                                   required<&TaskDelta::task_id>("task_id"),
                                   required<&TaskDelta::baseline_pass_rate>("baseline_pass_rate"),
                                   required<&TaskDelta::candidate_pass_rate>("candidate_pass_rate"),
                                   required<&TaskDelta::delta>("delta"),
                                   required<&TaskDelta::flag>("flag"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<TaskStatusChange>) {
  static const RecordSpec spec("TaskStatusChange", Unknown::Refuse,
                               {
                                   required<&TaskStatusChange::task_id>("task_id"),
                                   required<&TaskStatusChange::baseline_passed>("baseline_passed"),
                                   required<&TaskStatusChange::candidate_passed>("candidate_passed"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<UnmatchedSubject>) {
  static const RecordSpec spec("UnmatchedSubject", Unknown::Refuse,
                               {
                                   required<&UnmatchedSubject::subject_key>("subject_key"),
                                   required<&UnmatchedSubject::subject_ref>("subject_ref"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<SubjectComparison>) {
  static const RecordSpec spec(
      "SubjectComparison", Unknown::Refuse,
      {
          required<&SubjectComparison::subject_key>("subject_key"),
          required<&SubjectComparison::subject_ref>("subject_ref"),
          required<&SubjectComparison::baseline_pass_rate>("baseline_pass_rate"),
          required<&SubjectComparison::candidate_pass_rate>("candidate_pass_rate"),
          required<&SubjectComparison::pass_rate_delta>("pass_rate_delta"),
          required<&SubjectComparison::flag>("flag"),
          required<&SubjectComparison::per_task_deltas>("per_task_deltas"),
          required<&SubjectComparison::task_status_changes>("task_status_changes"),
          required<&SubjectComparison::missing_tasks_candidate_only>("missing_tasks_candidate_only"),
          required<&SubjectComparison::missing_tasks_baseline_only>("missing_tasks_baseline_only"),
      });
  return spec;
}

const RecordSpec& describe(Tag<ScenarioComparison>) {
  static const RecordSpec spec(
      "ScenarioComparison", Unknown::Refuse,
      {
          required<&ScenarioComparison::scenario_id>("scenario_id"),
          required<&ScenarioComparison::baseline_passed>("baseline_passed"),
          required<&ScenarioComparison::candidate_passed>("candidate_passed"),
          required<&ScenarioComparison::status_changed>("status_changed"),
          required<&ScenarioComparison::per_subject_deltas>("per_subject_deltas"),
          required<&ScenarioComparison::missing_subjects_candidate_only>("missing_subjects_candidate_only"),
          required<&ScenarioComparison::missing_subjects_baseline_only>("missing_subjects_baseline_only"),
      });
  return spec;
}

const RecordSpec& describe(Tag<SystemComparison>) {
  static const RecordSpec spec(
      "SystemComparison", Unknown::Refuse,
      {
          required<&SystemComparison::baseline_pass_rate>("baseline_pass_rate"),
          required<&SystemComparison::candidate_pass_rate>("candidate_pass_rate"),
          required<&SystemComparison::pass_rate_delta>("pass_rate_delta"),
          required<&SystemComparison::flag>("flag"),
          required<&SystemComparison::baseline_scenario_pass_rate>("baseline_scenario_pass_rate"),
          required<&SystemComparison::candidate_scenario_pass_rate>("candidate_scenario_pass_rate"),
          required<&SystemComparison::scenario_pass_rate_delta>("scenario_pass_rate_delta"),
          required<&SystemComparison::scenario_status_changes>("scenario_status_changes"),
      });
  return spec;
}

const RecordSpec& describe(Tag<RunComparison>) {
  static const RecordSpec spec("RunComparison", Unknown::Refuse,
                               {
                                   required<&RunComparison::baseline_run_id>("baseline_run_id"),
                                   required<&RunComparison::candidate_run_id>("candidate_run_id"),
                                   required<&RunComparison::subjects>("subjects"),
                                   required<&RunComparison::scenarios>("scenarios"),
                                   required<&RunComparison::system>("system"),
                                   required<&RunComparison::cross_cutting_task_deltas>("cross_cutting_task_deltas"),
                                   required<&RunComparison::subjects_baseline_only>("subjects_baseline_only"),
                                   required<&RunComparison::subjects_candidate_only>("subjects_candidate_only"),
                                   required<&RunComparison::scenarios_baseline_only>("scenarios_baseline_only"),
                                   required<&RunComparison::scenarios_candidate_only>("scenarios_candidate_only"),
                                   required<&RunComparison::regressed_subjects>("regressed_subjects"),
                                   required<&RunComparison::improved_subjects>("improved_subjects"),
                                   required<&RunComparison::regression_threshold>("regression_threshold"),
                                   required<&RunComparison::per_task_pass_cut>("per_task_pass_cut"),
                                   required<&RunComparison::created_at, spec::UtcInstantCodec>("created_at"),
                               });
  return spec;
}

}  // namespace velk::zorv
