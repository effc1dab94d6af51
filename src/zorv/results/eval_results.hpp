#pragma once

// The record of one eval run as results.json holds it: the run's identity,
// its scenarios, its subjects task by task, the run-wide metrics, the pass
// gate verdict and the settings the run used. Maps are ordered by the bytes
// of their keys and written in that order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/text_newtypes.hpp"
#include "spec/verifier/eval_options.hpp"
#include "spec/verifier/verification_result.hpp"

namespace velk::zorv {

using spec::AssertionResult;
using spec::CardRef;
using spec::TaskId;

// Results by the task id they carry, each list in the order recorded.
using TaskResultsMap = std::map<TaskId, std::vector<AssertionResult>>;
// Rates by task id.
using TaskRateMap = std::map<TaskId, double>;

struct RunIdentity {
  std::string run_id;
  CardRef eval_ref;
  time::UtcInstant started_at;
  time::UtcInstant ended_at;
  friend bool operator==(const RunIdentity&, const RunIdentity&) = default;
};

// A task of a scenario that belongs to no subject.
struct TaskSummary {
  TaskId task_id{""};
  bool passed = false;
  std::uint32_t stage = 0;
  std::optional<std::string> message;
  std::uint64_t duration_ms = 0;
  friend bool operator==(const TaskSummary&, const TaskSummary&) = default;
};

struct ScenarioResult {
  std::string scenario_id;
  // Subject key -> the subject's results in this scenario.
  std::map<std::string, TaskResultsMap> mechanic_results;
  std::vector<TaskSummary> passenger_tasks;
  std::vector<std::string> conversation_history;
  bool scenario_passed = false;
  time::UtcInstant started_at;
  std::uint64_t duration_ms = 0;
};

struct SubjectMetrics {
  double pass_rate = 0.0;
  TaskRateMap per_task_pass_rate;
  std::uint64_t total_tasks = 0;
  std::uint64_t passed_tasks = 0;
};

struct SubjectResults {
  CardRef subject_ref;
  TaskResultsMap task_results;
  SubjectMetrics metrics;
};

struct EvalMetrics {
  std::uint64_t total_tasks = 0;
  std::uint64_t passed_tasks = 0;
  double pass_rate = 0.0;
  TaskRateMap per_task_pass_rate;
  std::map<std::string, double> per_subject_pass_rate;
  std::uint64_t total_scenarios = 0;
  std::uint64_t passed_scenarios = 0;
  double scenario_pass_rate = 0.0;
};

struct PassGateVerdict {
  spec::EvalPassGate gate;
  bool passed = false;
  double observed = 0.0;
  double threshold = 0.0;
  std::string reason;
};

// The eval's settings as the run used them.
struct ResultsConfig {
  std::optional<spec::ContextCapture> context_capture;
  std::optional<spec::EvalPassGate> pass_gate;
};

struct EvalResults {
  RunIdentity identity;
  std::map<std::string, ScenarioResult> scenarios;
  std::map<std::string, SubjectResults> subjects;
  EvalMetrics metrics;
  std::optional<PassGateVerdict> pass_gate_verdict;
  ResultsConfig config;
};

// How many results a task's list held, and how many of them passed.
struct ResultCounts {
  std::uint64_t total = 0;
  std::uint64_t passed = 0;
  friend bool operator==(const ResultCounts&, const ResultCounts&) = default;
};
using TaskCountsMap = std::map<TaskId, ResultCounts>;
// Scenario id -> subject key -> the counts of the subject's results in the
// scenario, its tasks together.
using ScenarioSubjectCounts = std::map<std::string, std::map<std::string, ResultCounts>>;

// A run whose assertion results were written out as they were scored: its
// results with every task's list left empty (the task's key stays), and the
// counts those lists held.
struct ResultsOutline {
  EvalResults results;
  ScenarioSubjectCounts scenario_counts;
};

// The document as results.json holds it: two-space indentation, no final
// line feed.
std::string write_eval_results_json(const EvalResults& results);

// One assertion result as an element of a task's list in that document,
// written as if it stood outside any container. Throws
// json::ValueTooDeepError for a value nested past the JSON limit.
std::string write_assertion_result_json(const AssertionResult& result);

// Reads a whole results document; only white space may follow it. Throws
// ReadError with the first fault (and its line and column).
EvalResults read_eval_results_json(std::string_view text);

const record::RecordSpec& describe(record::Tag<RunIdentity>);
const record::RecordSpec& describe(record::Tag<TaskSummary>);
const record::RecordSpec& describe(record::Tag<ScenarioResult>);
const record::RecordSpec& describe(record::Tag<SubjectMetrics>);
const record::RecordSpec& describe(record::Tag<SubjectResults>);
const record::RecordSpec& describe(record::Tag<EvalMetrics>);
const record::RecordSpec& describe(record::Tag<PassGateVerdict>);
const record::RecordSpec& describe(record::Tag<ResultsConfig>);
const record::RecordSpec& describe(record::Tag<EvalResults>);

}  // namespace velk::zorv
