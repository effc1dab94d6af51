#include "gandrel/observe/drift_observation.hpp"

#include <utility>

#include "base/json/float_text.hpp"
#include "base/json/json_writer.hpp"
#include "base/json/text_output.hpp"
#include "base/text/utf8_check.hpp"
#include "base/time/rfc3339_format.hpp"
#include "gandrel/handle/producer_pool.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "gandrel/observe/started_gandrel.hpp"

namespace velk::gandrel::observe {
namespace {

bool is_utf8(const Json& cell) {
  return !cell.is_string() || !text::find_utf8_error(cell.get_ref<const std::string&>());
}

// A projected cell: null, a finite float or a text.
void append_cell(json::TextOutput& out, const Json& cell) {
  if (cell.is_null()) {
    out.put("null");
  } else if (cell.is_string()) {
    json::append_json_string(out, cell.get_ref<const std::string&>());
  } else {
    out.append_to_string([&cell](std::string& text) { json::append_f64_json_text(text, cell.get<double>()); });
  }
}

// The row as a JSON value, for text that is not UTF-8: the JSON writer's
// refusal is then the error.
Json row_value(const DriftObservation& observation, const std::string& series, Json num_value, Json str_value) {
  Json row = Json::object();
  row["record_id"] = observation.record_id.hyphenated();
  row["series"] = series;
  row["num_value"] = std::move(num_value);
  row["str_value"] = std::move(str_value);
  row["session_id"] = observation.session_id ? Json(observation.session_id->hyphenated()) : Json();
  row["created_at"] = time::rfc3339_z_text(observation.created_at);
  return row;
}

}  // namespace

std::vector<std::string> project_drift_rows(const DriftObservation& observation) {
  // The members every row shares are written once.
  std::string head = R"({"record_id":")" + observation.record_id.hyphenated() + R"(","series":)";
  std::string tail = R"(,"session_id":)";
  if (observation.session_id) {
    tail += '"' + observation.session_id->hyphenated() + '"';
  } else {
    tail += "null";
  }
  tail += R"(,"created_at":")" + time::rfc3339_z_text(observation.created_at) + R"("})";
  std::vector<std::string> rows;
  rows.reserve(observation.features.size());
  for (const auto& [series, value] : observation.features) {
    auto [num_value, str_value] = project_feature(series, value);
    if (text::find_utf8_error(series) || !is_utf8(str_value)) {
      rows.push_back(serialize_projected_row(row_value(observation, series, num_value, str_value)));
      continue;
    }
    std::string row;
    row.reserve(head.size() + tail.size() + series.size() + 64);
    {
      json::TextOutput out(row);
      out.put(head);
      json::append_json_string(out, series);
      out.put(R"(,"num_value":)");
      append_cell(out, num_value);
      out.put(R"(,"str_value":)");
      append_cell(out, str_value);
      out.put(tail);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void observe_drift(const client::VelkState& state, const std::string& card_uid, const std::string& run_id,
                   std::string_view features_text, const std::optional<id::Uuid>& session_id) {
  check_feature_integer_literals(features_text);
  const Json parsed = parse_observation_json(features_text, "drift features");
  enqueue_drift_features(state, card_uid, run_id, read_feature_map(parsed), session_id);
}

void enqueue_drift_features(const client::VelkState& state, const std::string& card_uid, const std::string& run_id,
                            FeatureMap features, const std::optional<id::Uuid>& session_id) {
  DriftObservation observation{id::Uuid::new_v7(), std::move(features), time::UtcInstant::now(), session_id};
  const std::shared_ptr<client::StartedGandrel> running = client::require_started_gandrel(*state.phase);
  const std::vector<std::string> rows = project_drift_rows(observation);
  ingest_producer_for_table(*running->writer->pool(), running->drift_table.name, running->drift_table.user_columns,
                            rows, card_uid, run_id);
}

}  // namespace velk::gandrel::observe
