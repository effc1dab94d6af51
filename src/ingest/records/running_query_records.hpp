#pragma once

// The gandrel query service's report of the caller's active queries and
// its answer to a cancellation.

#include <cstdint>
#include <string>
#include <vector>

#include "base/record/declare.hpp"
#include "base/time/utc_instant.hpp"
#include "base/value/json.hpp"
#include "ingest/records/query_class.hpp"

namespace velk::ingest {

enum class RunningQueryState { Admitted, Running, Cancelling };
const record::Enumeration<RunningQueryState>& describe(record::Tag<RunningQueryState>);

struct RunningQueryProgress {
  std::uint32_t completed_participants = 0;
  std::uint32_t total_participants = 0;
};
const record::RecordSpec& describe(record::Tag<RunningQueryProgress>);

// Every member required; members of other names are read over.
struct RunningQuerySummary {
  std::string request_id;
  QueryClass query_class = QueryClass::Interactive;
  time::UtcInstant started_at;
  time::UtcInstant deadline;
  RunningQueryState state = RunningQueryState::Admitted;
  RunningQueryProgress progress;
  bool cancellation_requested = false;
};
const record::RecordSpec& describe(record::Tag<RunningQuerySummary>);

struct ListRunningQueriesResponse {
  std::vector<RunningQuerySummary> queries;
};
const record::RecordSpec& describe(record::Tag<ListRunningQueriesResponse>);

struct CancelRunningQueryResponse {
  std::string request_id;
  bool cancellation_started = false;
};
const record::RecordSpec& describe(record::Tag<CancelRunningQueryResponse>);

// The summary as a JSON object of its seven members in declared order.
Json running_query_summary_value(const RunningQuerySummary& summary);

// The cancel reply as a JSON object: request_id, cancellation_started.
Json cancel_running_query_value(const CancelRunningQueryResponse& reply);

}  // namespace velk::ingest
