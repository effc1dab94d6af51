#include "gandrel/query/trace_timeline.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "gandrel/query/query_stream.hpp"
#include "gandrel/query/query_stream_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel {
namespace {

constexpr std::int64_t kNanosPerMilli = 1'000'000;

time::UtcInstant required_time(const SpanColumns& batch, std::string_view name, std::int64_t row) {
  const std::optional<time::UtcInstant> at = read_timestamp_cell(batch, name, row);
  if (!at) throw SpanRowError(std::string(name) + " is missing");
  return *at;
}

ingest::SpanKind span_kind(std::optional<std::int32_t> value) {
  switch (value.value_or(0)) {
    case 2: return ingest::SpanKind::Server;
    case 3: return ingest::SpanKind::Client;
    case 4: return ingest::SpanKind::Producer;
    case 5: return ingest::SpanKind::Consumer;
    default: return ingest::SpanKind::Internal;
  }
}

std::uint64_t whole_millis_between(const time::UtcInstant& start, const time::UtcInstant& end) {
  // Seconds and nanoseconds apart, so that no product overflows.
  std::int64_t seconds = end.seconds - start.seconds;
  std::int64_t nanos = static_cast<std::int64_t>(end.nanos) - static_cast<std::int64_t>(start.nanos);
  if (nanos < 0) {
    seconds -= 1;
    nanos += 1'000'000'000;
  }
  if (seconds < 0) return 0;
  return static_cast<std::uint64_t>(seconds) * 1'000 + static_cast<std::uint64_t>(nanos / kNanosPerMilli);
}

bool starts_before(const ingest::CanonicalSpan& left, const ingest::CanonicalSpan& right) {
  if (left.start_time.seconds != right.start_time.seconds) return left.start_time.seconds < right.start_time.seconds;
  if (left.start_time.nanos != right.start_time.nanos) return left.start_time.nanos < right.start_time.nanos;
  if (left.trace_id != right.trace_id) return left.trace_id < right.trace_id;
  return left.span_id < right.span_id;
}

// Outside 0..4294967295, or null: 0.
std::uint32_t span_flags(std::optional<std::int64_t> flags) {
  return flags && *flags >= 0 && *flags <= 4294967295 ? static_cast<std::uint32_t>(*flags) : 0;
}

ingest::SpanStatus span_status(const SpanColumns& batch, std::int64_t row) {
  const std::optional<std::int32_t> code = read_int32_cell(batch, "status_code", row);
  if (code == 1) return {ingest::SpanStatus::Code::Ok, std::nullopt};
  if (code == 2) return {ingest::SpanStatus::Code::Error, read_text_cell(batch, "status_message", row)};
  return {};
}

}  // namespace

const std::string_view kTraceTimelineSql =
    "SELECT trace_id, span_id, parent_span_id, trace_state, flags, name, kind, start_time_unix_nano, "
    "end_time_unix_nano, status_code, status_message, attributes, dropped_attributes_count, events, "
    "dropped_events_count, links, dropped_links_count, scope_name, service_name FROM zorv.traces.spans WHERE "
    "trace_id = decode($1, 'hex') OR trace_id IN ( SELECT trace_id FROM ( SELECT trace_id, unnest(links) AS link "
    "FROM zorv.traces.spans) WHERE link['trace_id'] = decode($1, 'hex'))";

ingest::CanonicalSpan span_record_from_row(const SpanColumns& batch, std::int64_t row) {
  const std::optional<spec::TraceId> trace_id = read_trace_id_cell(batch, "trace_id", row);
  if (!trace_id) throw SpanRowError("trace_id is missing");
  const time::UtcInstant start_time = required_time(batch, "start_time_unix_nano", row);
  const time::UtcInstant end_time = required_time(batch, "end_time_unix_nano", row);
  ingest::SpanStatus status = span_status(batch, row);
  const ingest::SpanKind kind = span_kind(read_int32_cell(batch, "kind", row));
  const std::optional<spec::SpanId> span_id = read_span_id_cell(batch, "span_id", row);
  if (!span_id) throw SpanRowError("span_id is missing");
  // The remaining cells are read in the order of the members.
  return ingest::CanonicalSpan{
      .trace_id = *trace_id,
      .span_id = *span_id,
      .parent_span_id = read_span_id_cell(batch, "parent_span_id", row),
      .flags = span_flags(read_int64_cell(batch, "flags", row)),
      .trace_state = read_text_cell(batch, "trace_state", row).value_or(""),
      .name = read_text_cell(batch, "name", row).value_or(""),
      .kind = kind,
      .start_time = start_time,
      .end_time = end_time,
      .duration_ms = whole_millis_between(start_time, end_time),
      .status = std::move(status),
      .attributes = read_attributes_cell(batch, "attributes", row, row),
      .dropped_attributes_count = read_count_cell(batch, "dropped_attributes_count", row),
      .events = read_events_cell(batch, "events", row),
      .dropped_events_count = read_count_cell(batch, "dropped_events_count", row),
      .links = read_links_cell(batch, "links", row),
      .dropped_links_count = read_count_cell(batch, "dropped_links_count", row),
      .scope = {.name = read_text_cell(batch, "scope_name", row).value_or(""), .version = std::nullopt},
      .resource = {.service_name = read_text_cell(batch, "service_name", row).value_or(""),
                   .service_namespace = std::nullopt,
                   .service_version = std::nullopt,
                   .service_instance_id = std::nullopt},
  };
}

std::vector<ingest::CanonicalSpan> order_timeline(std::vector<ingest::CanonicalSpan> spans) {
  std::stable_sort(spans.begin(), spans.end(), starts_before);
  std::set<std::pair<spec::TraceId, spec::SpanId>> kept;
  std::vector<ingest::CanonicalSpan> timeline;
  for (ingest::CanonicalSpan& span : spans) {
    if (kept.insert({span.trace_id, span.span_id}).second) timeline.push_back(std::move(span));
  }
  return timeline;
}

runtime::Task<std::vector<ingest::CanonicalSpan>> trace_timeline(const client::VelkClient& client,
                                                                 spec::TraceId trace_id) {
  std::vector<QueryParam> params{QueryParam(spec::trace_id_to_hex(trace_id))};
  std::optional<CollectedQuery> collected;
  try {
    collected = co_await gandrel_sql_collect(client, std::string(kTraceTimelineSql), std::move(params));
  } catch (const spec::CatalogueFailure& failure) {
    if (spec::error_code_str(failure.to_velk_error()) != "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND") throw;
  }
  std::vector<ingest::CanonicalSpan> spans;
  if (!collected) co_return spans;
  for (const ingest::RecordBatch& batch : collected->batches) {
    nanoarrow::UniqueArrayView view;
    if (ArrowArrayViewInitFromSchema(view.get(), batch.schema.get(), nullptr) != NANOARROW_OK ||
        ArrowArrayViewSetArray(view.get(), batch.array.get(), nullptr) != NANOARROW_OK) {
      throw spec::VelkError(spec::VelkErrorKind::ClientRowDeserialization, "the answer's batch is not readable");
    }
    const SpanColumns columns{batch.schema.get(), view.get()};
    for (std::int64_t row = 0; row < batch.rows(); ++row) {
      try {
        spans.push_back(span_record_from_row(columns, row));
      } catch (const SpanRowError& failure) {
        throw spec::VelkError(spec::VelkErrorKind::ClientRowDeserialization, failure.what());
      }
    }
  }
  co_return order_timeline(std::move(spans));
}

}  // namespace velk::gandrel
