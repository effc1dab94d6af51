#pragma once

// The last step of a run: context capture, scenario and subject results,
// every metric and the pass gate verdict.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/time/utc_instant.hpp"
#include "zorv/results/eval_results.hpp"

namespace velk::zorv {

// One subject's part of a scenario.
struct SubjectOutcome {
  CardRef subject_ref;
  TaskResultsMap task_results;
};

// One scenario as executed.
struct ScenarioOutcome {
  std::string scenario_id;
  std::vector<TaskSummary> passenger_tasks;
  std::vector<std::string> conversation_history;
  // Subject key -> the subject's attestations.
  std::map<std::string, SubjectOutcome> mechanic_results;
  time::UtcInstant started_at;
  std::uint64_t duration_ms = 0;
};

// Scores the scenarios, in execution order. Throws EvalFailure
// (Canonicalize) when an actual value cannot be written for hashing.
EvalResults score_run(ResultsConfig config, RunIdentity identity, std::vector<ScenarioOutcome> scenarios);

// Scores scenarios whose results were written out as they were scored
// (context capture applied then): every task list of `scenarios` is empty,
// and `counts` holds, scenario by scenario in the same order, subject key
// -> the counts of each task's list.
ResultsOutline score_counted_run(ResultsConfig config, RunIdentity identity, std::vector<ScenarioOutcome> scenarios,
                                 const std::vector<std::map<std::string, TaskCountsMap>>& counts);

// The context-capture policy applied to one result: "full" (or none) keeps
// the actual value, "redact" drops it, "hash" puts the SHA-256 hex of its
// compact text in its place. Throws EvalFailure (Canonicalize) when the
// value cannot be written.
void capture_context(AssertionResult& result, const std::optional<spec::ContextCapture>& mode);

// The text cut to at most `max_bytes` bytes: a longer one becomes its first
// max_bytes - 3 bytes (moved down to a character boundary) and "...".
std::string truncate_with_ellipsis(const std::string& text, std::size_t max_bytes);

}  // namespace velk::zorv
