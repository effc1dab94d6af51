#include "zorv/scoring/score_run.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

#include "base/crypto/sha256.hpp"
#include "base/record/record.hpp"
#include "zorv/failure/eval_failure.hpp"

namespace velk::zorv {

namespace {

double rate(std::uint64_t passed, std::uint64_t total) {
  return total == 0 ? 0.0 : static_cast<double>(passed) / static_cast<double>(total);
}

// Four digits after the point, correctly rounded: 0.85 gives 0.8500.
std::string fixed4(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4).ptr;
  return std::string(buffer, end);
}

ResultCounts count(const std::vector<AssertionResult>& results) {
  ResultCounts counts{results.size(), 0};
  for (const AssertionResult& result : results) counts.passed += result.passed ? 1 : 0;
  return counts;
}

bool scenario_passed(std::uint64_t attestations, bool all_attestations_passed,
                     const std::vector<TaskSummary>& passengers) {
  const bool all_passengers_passed =
      std::all_of(passengers.begin(), passengers.end(), [](const TaskSummary& task) { return task.passed; });
  return (attestations > 0 || !passengers.empty()) && all_attestations_passed && all_passengers_passed;
}

struct SubjectAggregate {
  CardRef subject_ref;
  TaskResultsMap task_results;
  TaskCountsMap counts;
};

SubjectMetrics subject_metrics(const TaskCountsMap& task_counts) {
  SubjectMetrics metrics;
  for (const auto& [task_id, counts] : task_counts) {
    metrics.per_task_pass_rate.emplace(task_id, rate(counts.passed, counts.total));
    metrics.total_tasks += counts.total;
    metrics.passed_tasks += counts.passed;
  }
  metrics.pass_rate = rate(metrics.passed_tasks, metrics.total_tasks);
  return metrics;
}

EvalMetrics run_metrics(const std::map<std::string, SubjectResults>& subjects,
                        const std::map<std::string, SubjectAggregate>& aggregate,
                        const std::map<std::string, ScenarioResult>& scenarios) {
  EvalMetrics metrics;
  TaskCountsMap pooled;
  for (const auto& [key, subject] : subjects) {
    metrics.total_tasks += subject.metrics.total_tasks;
    metrics.passed_tasks += subject.metrics.passed_tasks;
    metrics.per_subject_pass_rate.emplace(key, subject.metrics.pass_rate);
    for (const auto& [task_id, counts] : aggregate.at(key).counts) {
      ResultCounts& sum = pooled[task_id];
      sum.total += counts.total;
      sum.passed += counts.passed;
    }
  }
  metrics.pass_rate = rate(metrics.passed_tasks, metrics.total_tasks);
  for (const auto& [task_id, counts] : pooled)
    metrics.per_task_pass_rate.emplace(task_id, rate(counts.passed, counts.total));
  metrics.total_scenarios = scenarios.size();
  for (const auto& [id, scenario] : scenarios) metrics.passed_scenarios += scenario.scenario_passed ? 1 : 0;
  metrics.scenario_pass_rate = rate(metrics.passed_scenarios, metrics.total_scenarios);
  return metrics;
}

std::string comparison_sign(bool holds) { return holds ? ">=" : "<"; }

PassGateVerdict rate_verdict(const spec::EvalPassGate& gate, double observed, double threshold,
                             const std::string& label) {
  const bool passed = observed >= threshold;
  return PassGateVerdict{
      gate, passed, observed, threshold,
      label + " " + fixed4(observed) + " " + comparison_sign(passed) + " threshold " + fixed4(threshold)};
}

PassGateVerdict gate_verdict(const spec::EvalPassGate& gate, const EvalMetrics& metrics,
                             const std::map<std::string, SubjectResults>& subjects) {
  if (const auto* overall = std::get_if<spec::OverallPassRateGate>(&gate)) {
    return rate_verdict(gate, metrics.pass_rate, overall->threshold, "overall pass rate");
  }
  if (const auto* per_judge = std::get_if<spec::PerJudgePassRateGate>(&gate)) {
    std::optional<double> lowest;
    for (const auto& [key, subject] : subjects) {
      for (const auto& [task_id, value] : subject.metrics.per_task_pass_rate) {
        if (!lowest || value < *lowest) lowest = value;
      }
    }
    return rate_verdict(gate, lowest.value_or(0.0), per_judge->threshold, "min per-task pass rate");
  }
  if (metrics.total_tasks == 0) return PassGateVerdict{gate, false, 0.0, 0.0, "all_pass: no tasks attested; fail"};
  const bool all = metrics.passed_tasks == metrics.total_tasks;
  const std::string reason =
      all ? "all " + std::to_string(metrics.total_tasks) + " tasks passed"
          : std::to_string(metrics.passed_tasks) + " / " + std::to_string(metrics.total_tasks) + " tasks passed";
  return PassGateVerdict{gate, all, static_cast<double>(metrics.passed_tasks), static_cast<double>(metrics.total_tasks),
                         reason};
}

}  // namespace

ResultsOutline score_counted_run(ResultsConfig config, RunIdentity identity, std::vector<ScenarioOutcome> scenarios,
                                 const std::vector<std::map<std::string, TaskCountsMap>>& counts) {
  ResultsOutline outline;
  EvalResults& results = outline.results;
  std::map<std::string, SubjectAggregate> aggregate;
  for (std::size_t index = 0; index < scenarios.size(); ++index) {
    ScenarioOutcome& outcome = scenarios[index];
    const std::map<std::string, TaskCountsMap>& scenario_counts = counts[index];
    std::map<std::string, TaskResultsMap> mechanic_results;
    std::map<std::string, ResultCounts> subject_counts;
    ResultCounts attestations;
    for (auto& [subject_key, subject] : outcome.mechanic_results) {
      const auto counted = scenario_counts.find(subject_key);
      TaskResultsMap captured_tasks;
      ResultCounts& subject_total = subject_counts[subject_key];
      for (auto& [task_id, list] : subject.task_results) {
        const ResultCounts task_counts =
            counted == scenario_counts.end() ? ResultCounts{} : counted->second.at(task_id);
        attestations.total += task_counts.total;
        attestations.passed += task_counts.passed;
        subject_total.total += task_counts.total;
        subject_total.passed += task_counts.passed;
        std::vector<AssertionResult>& captured = captured_tasks[task_id];
        captured.insert(captured.end(), list.begin(), list.end());
        auto [entry, inserted] = aggregate.try_emplace(subject_key, SubjectAggregate{subject.subject_ref, {}, {}});
        std::vector<AssertionResult>& pooled = entry->second.task_results[task_id];
        pooled.insert(pooled.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        ResultCounts& pooled_counts = entry->second.counts[task_id];
        pooled_counts.total += task_counts.total;
        pooled_counts.passed += task_counts.passed;
      }
      mechanic_results.insert_or_assign(subject_key, std::move(captured_tasks));
    }
    ScenarioResult scenario{outcome.scenario_id,
                            std::move(mechanic_results),
                            std::move(outcome.passenger_tasks),
                            std::move(outcome.conversation_history),
                            false,
                            outcome.started_at,
                            outcome.duration_ms};
    scenario.scenario_passed =
        scenario_passed(attestations.total, attestations.passed == attestations.total, scenario.passenger_tasks);
    outline.scenario_counts.insert_or_assign(outcome.scenario_id, std::move(subject_counts));
    results.scenarios.insert_or_assign(std::move(outcome.scenario_id), std::move(scenario));
  }
  for (auto& [subject_key, entry] : aggregate) {
    SubjectMetrics metrics = subject_metrics(entry.counts);
    results.subjects.emplace(subject_key,
                             SubjectResults{entry.subject_ref, std::move(entry.task_results), std::move(metrics)});
  }
  results.metrics = run_metrics(results.subjects, aggregate, results.scenarios);
  if (config.pass_gate) results.pass_gate_verdict = gate_verdict(*config.pass_gate, results.metrics, results.subjects);
  results.identity = std::move(identity);
  results.config = std::move(config);
  return outline;
}

EvalResults score_run(ResultsConfig config, RunIdentity identity, std::vector<ScenarioOutcome> scenarios) {
  std::vector<std::map<std::string, TaskCountsMap>> counts;
  counts.reserve(scenarios.size());
  for (ScenarioOutcome& outcome : scenarios) {
    std::map<std::string, TaskCountsMap>& scenario_counts = counts.emplace_back();
    for (auto& [subject_key, subject] : outcome.mechanic_results) {
      TaskCountsMap& task_counts = scenario_counts[subject_key];
      for (auto& [task_id, list] : subject.task_results) {
        for (AssertionResult& result : list) capture_context(result, config.context_capture);
        task_counts.emplace(task_id, count(list));
      }
    }
  }
  return score_counted_run(std::move(config), std::move(identity), std::move(scenarios), counts).results;
}

void capture_context(AssertionResult& result, const std::optional<spec::ContextCapture>& mode) {
  if (!mode || *mode == spec::ContextCapture::Full) return;
  if (*mode == spec::ContextCapture::Redact) {
    result.actual.reset();
    return;
  }
  if (!result.actual) return;
  std::string text;
  try {
    text = record::write_text(*result.actual);
  } catch (const std::exception& error) {
    throw EvalFailure(Canonicalize{error.what()});
  }
  result.actual = Json(crypto::sha256_hex(text));
}

std::string truncate_with_ellipsis(const std::string& text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t cut = max_bytes - 3;
  // Move down to the start of a UTF-8 character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

}  // namespace velk::zorv
