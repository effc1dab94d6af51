#pragma once

// The outcome records of a direct verification, as the platform reports
// them: which kind of verifier ran, the common verdict, the count rollup and
// the engine report. Carried exactly as sent; nothing here is computed.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"
#include "spec/identity/text_newtypes.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/drift_spec.hpp"

namespace velk::spec {

enum class VerificationKind {
  DriftPsi,
  DriftSpc,
  DriftCustom,
  EvalAssertion,
  EvalLlmJudge,
  EvalOther,
  TaskAssertion,
  TaskLlmJudge,
  Unknown,
};

enum class VerificationVerdict { Passed, Failed, Inconclusive };

// The verdict of a drift report and of each of its features.
enum class DriftVerdict { NoDrift, Drift, Inconclusive };

enum class SkipReason { ConditionFalse, DependencySkipped };

struct DriftCounts {
  std::uint32_t drifted_features = 0;
  std::uint32_t total_features = 0;
  friend bool operator==(const DriftCounts&, const DriftCounts&) = default;
};

// pass_rate_percent is a whole percent, carried as sent.
struct EvalCounts {
  std::uint32_t passed_tasks = 0;
  std::uint32_t failed_tasks = 0;
  std::uint32_t total_tasks = 0;
  std::uint32_t pass_rate_percent = 0;
  friend bool operator==(const EvalCounts&, const EvalCounts&) = default;
};

// Tagged inside the object by "implementation" ("drift" or "eval").
struct VerifierCounts : std::variant<DriftCounts, EvalCounts> {
  using variant::variant;
};

struct FeatureDriftReport {
  std::string feature;
  std::optional<double> score;
  std::optional<double> threshold;
  DriftVerdict verdict = DriftVerdict::Inconclusive;
  std::optional<Json> evidence;
};

// Features keyed by name, in ascending byte order of the names.
using FeatureDriftMap = std::map<std::string, FeatureDriftReport>;

struct DriftReport {
  DriftMethod method = DriftMethod::Psi;
  FeatureDriftMap features;
  DriftVerdict verdict = DriftVerdict::Inconclusive;
};

// The result of one eval task, as the evaluation engine records it.
struct AssertionResult {
  TaskId task_id{""};
  bool passed = false;
  std::optional<Json> actual;
  Json expected;
  ComparisonOperator op;
  std::optional<std::string> message;
  std::uint32_t stage = 0;
  time::UtcInstant started_at;
  std::uint64_t duration_ms = 0;
};

struct SkippedTask {
  TaskId task_id{""};
  SkipReason reason = SkipReason::ConditionFalse;
  std::optional<TaskId> upstream_task_id;
};

struct EvalReport {
  std::vector<AssertionResult> results;
  std::vector<SkippedTask> skipped;
};

// The one check of a task verifier.
struct TaskResultDetail {
  AssertionResult result;
};

// The engine report, tagged from outside: {"drift": ...}, {"eval": ...} or
// {"task": {"result": ...}}.
struct VerificationExecutionDetail : std::variant<DriftReport, EvalReport, TaskResultDetail> {
  using variant::variant;
};

// The feature names of a drift report: the identifier rule with a minimum
// length of one; a name met twice keeps the later record.
struct FeatureDriftMapCodec {
  static FeatureDriftMap read(record::Source& source);
  static void write(record::Sink& sink, const FeatureDriftMap& features);
};

const record::Enumeration<VerificationKind>& describe(record::Tag<VerificationKind>);
const record::Enumeration<VerificationVerdict>& describe(record::Tag<VerificationVerdict>);
const record::Enumeration<DriftVerdict>& describe(record::Tag<DriftVerdict>);
const record::Enumeration<SkipReason>& describe(record::Tag<SkipReason>);
const record::RecordSpec& describe(record::Tag<DriftCounts>);
const record::RecordSpec& describe(record::Tag<EvalCounts>);
const record::UnionSpec& describe(record::Tag<VerifierCounts>);
const record::RecordSpec& describe(record::Tag<FeatureDriftReport>);
const record::RecordSpec& describe(record::Tag<DriftReport>);
const record::RecordSpec& describe(record::Tag<AssertionResult>);
const record::RecordSpec& describe(record::Tag<SkippedTask>);
const record::RecordSpec& describe(record::Tag<EvalReport>);
const record::RecordSpec& describe(record::Tag<TaskResultDetail>);
const record::UnionSpec& describe(record::Tag<VerificationExecutionDetail>);

}  // namespace velk::spec
