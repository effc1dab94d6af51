#pragma once

// A drift observation: one row per feature of the fixed drift table, all
// enqueued in one request or none.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/time/utc_instant.hpp"
#include "client/state/velk_state.hpp"
#include "gandrel/observe/feature_map.hpp"

namespace velk::gandrel::observe {

struct DriftObservation {
  id::Uuid record_id;
  FeatureMap features;
  time::UtcInstant created_at;
  std::optional<id::Uuid> session_id;
};

// The rows' compact JSON texts in feature-name order: record_id, series,
// num_value, str_value, session_id, created_at. The first failure discards
// every row.
std::vector<std::string> project_drift_rows(const DriftObservation& observation);

// The whole observation after the caller's own argument checks: the
// integer-literal guard, the JSON reading ("drift features") and the feature
// map, then enqueue_drift_features.
void observe_drift(const client::VelkState& state, const std::string& card_uid, const std::string& run_id,
                   std::string_view features_text, const std::optional<id::Uuid>& session_id);

// The observation of a feature map already read: a fresh record id and the
// time now, then the state's running writer (input errors come first), the
// rows, and one enqueue into the drift table's producer with the card UID
// and run id.
void enqueue_drift_features(const client::VelkState& state, const std::string& card_uid, const std::string& run_id,
                            FeatureMap features, const std::optional<id::Uuid>& session_id);

}  // namespace velk::gandrel::observe
