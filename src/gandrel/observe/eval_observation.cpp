#include "gandrel/observe/eval_observation.hpp"

#include <utility>
#include <vector>

#include "base/text/hex.hpp"
#include "base/time/rfc3339_format.hpp"
#include "base/time/utc_instant.hpp"
#include "gandrel/handle/producer_pool.hpp"
#include "gandrel/observe/media_ref.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "gandrel/observe/started_gandrel.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/trace_ids.hpp"

namespace velk::gandrel::observe {

void observe_eval(const client::VelkState& state, const std::string& card_uid, const std::string& run_id,
                  const EvalInput& input) {
  const std::optional<id::Uuid> session_id = parse_session_id(input.session_id);
  std::vector<MediaRef> media;
  if (input.media_text) media = read_media_refs(*input.media_text);
  Json trace_id;
  if (input.trace_id) trace_id = text::to_hex_lower(spec::parse_trace_id(*input.trace_id).bytes());
  Json span_id;
  if (input.span_id) span_id = text::to_hex_lower(spec::parse_span_id(*input.span_id).bytes());
  Json context = parse_observation_json(input.context_text, "eval context");
  if (input.span_id && !input.trace_id) {
    throw spec::VelkError(spec::VelkErrorKind::Validation, "eval_record_observation.span_id requires trace_id");
  }
  const id::Uuid record_id = id::Uuid::new_v7();
  const time::UtcInstant created_at = time::UtcInstant::now();
  const std::shared_ptr<client::StartedGandrel> running = client::require_started_gandrel(*state.phase);
  Json media_value;
  if (!media.empty()) {
    media_value = Json::array();
    for (const MediaRef& item : media) media_value.push_back(media_ref_value(item));
  }
  Json row = Json::object();
  row["record_id"] = record_id.hyphenated();
  row["session_id"] = session_id ? Json(session_id->hyphenated()) : Json();
  row["context"] = std::move(context);
  row["trace_id"] = std::move(trace_id);
  row["span_id"] = std::move(span_id);
  row["created_at"] = time::rfc3339_z_text(created_at);
  row["media"] = std::move(media_value);
  const std::vector<std::string> rows{serialize_projected_row(row)};
  ingest_producer_for_table(*running->writer->pool(), running->eval_table.name, running->eval_table.user_columns, rows,
                            card_uid, run_id);
}

}  // namespace velk::gandrel::observe
