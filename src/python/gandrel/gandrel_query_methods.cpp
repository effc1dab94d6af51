#include "python/gandrel/gandrel_query_methods.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "gandrel/query/query_stream.hpp"
#include "gandrel/query/trace_timeline.hpp"
#include "ingest/records/span_records.hpp"
#include "python/gandrel/gandrel_arguments.hpp"
#include "python/runtime/run_blocking.hpp"
#include "spec/identity/trace_ids.hpp"

namespace velk::python {

const std::string_view kStreamDoc =
    "Starts one query and returns its terminal-validating native stream.\n"
    "\n"
    "`query` is one SQL SELECT statement; `params` bind positionally exactly as in\n"
    "`sql`; `deadline_ms` is the query deadline in milliseconds, or `None` for the\n"
    "server default. The call returns once the reply's headers have been checked;\n"
    "nothing of the answer has been read yet.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_SPEC_400_VALIDATION` for a parameter of another type,\n"
    "`VELK_ZORV_400_QUERY_INVALID_SQL` for an empty statement, a non-finite float or a\n"
    "deadline outside 1 to 4294967295, and the service's and transport's refusals.";

const std::string_view kTraceTimelineDoc =
    "Reads one trace's span tree, plus each trace linking directly to it, as span\n"
    "records in JSON form.\n"
    "\n"
    "`trace_id` is 32 hexadecimal digits. The answer is a list of dicts ordered by start\n"
    "time, then trace id, then span id, each span once; a trace the span table does not\n"
    "hold, or a service without the span table, gives an empty list.\n"
    "\n"
    "# Errors\n"
    "`VelkError` `VELK_SPEC_400_VALIDATION` for a malformed id (nothing is sent),\n"
    "`VELK_CLIENT_422_ROW_DESERIALIZATION` for a span row that cannot be read, and the\n"
    "query's, service's and transport's failures.";

namespace {

// The operations own what they use, so they outlive nothing of the caller.
runtime::Task<std::unique_ptr<gandrel::QueryStream>> open_stream_task(client::VelkClient client,
                                                                      gandrel::QueryRequest request) {
  co_return co_await gandrel::open_query_stream(client, std::move(request));
}

runtime::Task<std::vector<ingest::CanonicalSpan>> timeline_task(client::VelkClient client, spec::TraceId trace_id) {
  co_return co_await gandrel::trace_timeline(client, trace_id);
}

// A negative deadline lies outside the request's range as much as 0 does.
std::optional<std::uint64_t> deadline_of(std::optional<std::int64_t> deadline_ms) {
  if (!deadline_ms) return std::nullopt;
  return *deadline_ms < 0 ? 0 : static_cast<std::uint64_t>(*deadline_ms);
}

}  // namespace

QueryStreamObject gandrel_stream(const GandrelObject& self, std::string query, std::optional<QueryParams> params,
                                 std::optional<std::int64_t> deadline_ms) {
  gandrel::QueryRequest request{std::move(query), convert_query_params(params), deadline_of(deadline_ms)};
  const gandrel::Gandrel& native = self.connected_native();
  return QueryStreamObject(run_blocking_traced(open_stream_task(native.client(), std::move(request))));
}

Ref gandrel_trace_timeline(const GandrelObject& self, std::string trace_id) {
  const spec::TraceId id = spec::parse_trace_id(trace_id);
  const gandrel::Gandrel& native = self.connected_native();
  const std::vector<ingest::CanonicalSpan> spans = run_blocking_traced(timeline_task(native.client(), id));
  Json array = Json::array();
  for (const ingest::CanonicalSpan& span : spans) array.push_back(ingest::canonical_span_value(span));
  return json_result_to_python(array);
}

}  // namespace velk::python
