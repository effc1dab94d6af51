#include "gandrel/observe/drift_observation.hpp"

#include <utility>

#include "base/time/rfc3339_format.hpp"
#include "gandrel/handle/producer_pool.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "gandrel/observe/started_gandrel.hpp"

namespace velk::gandrel::observe {

std::vector<std::string> project_drift_rows(const DriftObservation& observation) {
  const std::string record_id = observation.record_id.hyphenated();
  const std::string created_at = time::rfc3339_z_text(observation.created_at);
  const Json session_id = observation.session_id ? Json(observation.session_id->hyphenated()) : Json();
  std::vector<std::string> rows;
  rows.reserve(observation.features.size());
  for (const auto& [series, value] : observation.features) {
    auto [num_value, str_value] = project_feature(series, value);
    Json row = Json::object();
    row["record_id"] = record_id;
    row["series"] = series;
    row["num_value"] = std::move(num_value);
    row["str_value"] = std::move(str_value);
    row["session_id"] = session_id;
    row["created_at"] = created_at;
    rows.push_back(serialize_projected_row(row));
  }
  return rows;
}

void observe_drift(const client::VelkState& state, const std::string& card_uid, const std::string& run_id,
                   std::string_view features_text, const std::optional<id::Uuid>& session_id) {
  check_feature_integer_literals(features_text);
  const Json parsed = parse_observation_json(features_text, "drift features");
  DriftObservation observation{id::Uuid::new_v7(), read_feature_map(parsed), time::UtcInstant::now(), session_id};
  const std::shared_ptr<client::StartedGandrel> running = client::require_started_gandrel(*state.phase);
  const std::vector<std::string> rows = project_drift_rows(observation);
  ingest_producer_for_table(*running->writer->pool(), running->drift_table.name, running->drift_table.user_columns,
                            rows, card_uid, run_id);
}

}  // namespace velk::gandrel::observe
