#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"
#include "spec/common/ref.hpp"
#include "spec/kinds/non_secret_value.hpp"
#include "spec/kinds/run_kind.hpp"

namespace velk::spec {

// One metric value, optionally at a step and at instants held in UTC.
struct MetricEntry {
  std::string name;
  double value = 0;
  std::optional<std::int64_t> step;
  std::optional<time::UtcInstant> timestamp;
  std::optional<time::UtcInstant> created_at;
  bool is_eval = false;
  friend bool operator==(const MetricEntry&, const MetricEntry&) = default;
};

// The spec of an Experiment card. Members are not compared with one another:
// the best run need not be one of the runs.
struct ExperimentSpec {
  std::optional<std::string> experiment_type;
  std::optional<std::string> description;
  std::vector<Ref> target_refs;
  std::map<std::string, ParameterValue> default_parameters;
  std::vector<RunRef> run_refs;
  std::vector<MetricEntry> summary_metrics;
  std::optional<RunRef> best_run_ref;
  std::vector<Ref> card_refs;
  ValueMap details;
  friend bool operator==(const ExperimentSpec&, const ExperimentSpec&) = default;
};

const record::RecordSpec& describe(record::Tag<MetricEntry>);
const record::RecordSpec& describe(record::Tag<ExperimentSpec>);

}  // namespace velk::spec
