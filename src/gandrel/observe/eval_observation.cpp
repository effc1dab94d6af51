#include "gandrel/observe/eval_observation.hpp"

#include <utility>
#include <vector>

#include "base/json/json_writer.hpp"
#include "base/json/text_output.hpp"
#include "base/record/record.hpp"
#include "base/text/hex.hpp"
#include "base/time/rfc3339_format.hpp"
#include "base/time/utc_instant.hpp"
#include "gandrel/handle/producer_pool.hpp"
#include "gandrel/observe/eval_media.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "gandrel/observe/started_gandrel.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/trace_ids.hpp"

namespace velk::gandrel::observe {
namespace {

// A quoted id (hex digits or a hyphenated UUID: nothing to escape), or null.
void append_id_cell(json::TextOutput& out, const std::optional<std::string>& id) {
  if (!id) {
    out.put("null");
    return;
  }
  out.put('"');
  out.put(*id);
  out.put('"');
}

}  // namespace

void observe_eval(const client::VelkState& state, const std::string& card_uid, const std::string& run_id,
                  const EvalInput& input) {
  const std::optional<id::Uuid> session_id = parse_session_id(input.session_id);
  std::vector<spec::MediaRef> media;
  if (input.media_text) media = read_media_refs(*input.media_text);
  std::optional<std::string> trace_id;
  if (input.trace_id) trace_id = text::to_hex_lower(spec::parse_trace_id(*input.trace_id).bytes());
  std::optional<std::string> span_id;
  if (input.span_id) span_id = text::to_hex_lower(spec::parse_span_id(*input.span_id).bytes());
  const Json context = parse_observation_json(input.context_text, "eval context");
  if (input.span_id && !input.trace_id) {
    throw spec::VelkError(spec::VelkErrorKind::Validation, "eval_record_observation.span_id requires trace_id");
  }
  const id::Uuid record_id = id::Uuid::new_v7();
  const time::UtcInstant created_at = time::UtcInstant::now();
  const std::shared_ptr<client::StartedGandrel> running = client::require_started_gandrel(*state.phase);
  // Written as text straight away: the context and the descriptors are the
  // only nested values, and the JSON reader left every text valid UTF-8.
  std::string row;
  row.reserve(256 + input.context_text.size());
  {
    json::TextOutput out(row);
    out.put(R"({"record_id":")");
    out.put(record_id.hyphenated());
    out.put(R"(","session_id":)");
    append_id_cell(out, session_id ? std::optional<std::string>(session_id->hyphenated()) : std::nullopt);
    out.put(R"(,"context":)");
    json::append_compact_json(out, context);
    out.put(R"(,"trace_id":)");
    append_id_cell(out, trace_id);
    out.put(R"(,"span_id":)");
    append_id_cell(out, span_id);
    out.put(R"(,"created_at":")");
    out.put(time::rfc3339_z_text(created_at));
    out.put(R"(","media":)");
    if (media.empty()) {
      out.put("null");
    } else {
      Json media_value = Json::array();
      for (const spec::MediaRef& item : media) media_value.push_back(record::write_value(item));
      json::append_compact_json(out, media_value);
    }
    out.put('}');
  }
  const std::vector<std::string> rows{std::move(row)};
  ingest_producer_for_table(*running->writer->pool(), running->eval_table.name, running->eval_table.user_columns, rows,
                            card_uid, run_id);
}

}  // namespace velk::gandrel::observe
