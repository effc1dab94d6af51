#pragma once

// The queries the service is running for the caller's tenant: list them,
// read one by its request id, ask the service to cancel one. A local
// stream of the same query is not touched by a cancel.

#include <string_view>
#include <vector>

#include "base/runtime/task.hpp"
#include "client/velk_client.hpp"
#include "ingest/records/running_query_records.hpp"

namespace velk::gandrel {

// Throws VelkError Validation "request_id is invalid: <reason>" with
// details {field, reason} unless the text is a UUIDv7 in one of its four
// text forms (simple, hyphenated, braced, urn): the text becomes a path
// segment of an authenticated request, so nothing else ("../", "?") may
// reach it.
void check_query_request_id(std::string_view request_id);

// GET /v1/query/running: the summaries in the service's order.
runtime::Task<std::vector<ingest::RunningQuerySummary>> list_running_queries(const client::VelkClient& client);

// GET /v1/query/<request id>. Checks the id first (check_query_request_id).
runtime::Task<ingest::RunningQuerySummary> running_query_status(const client::VelkClient& client,
                                                                std::string_view request_id);

// DELETE /v1/query/<request id>. Checks the id first; a reply saying the
// cancellation did not start is an answer, not an error.
runtime::Task<ingest::CancelRunningQueryResponse> cancel_running_query(const client::VelkClient& client,
                                                                       std::string_view request_id);

}  // namespace velk::gandrel
