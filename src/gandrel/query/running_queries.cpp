#include "gandrel/query/running_queries.hpp"

#include <string>

#include "base/id/uuid.hpp"
#include "base/text/percent_encoding.hpp"
#include "client/platform_call/json_call.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel {
namespace {

// The id as the caller wrote it, as one path segment: the braced and urn
// forms keep their braces and colons, percent-encoded.
std::string running_query_path(std::string_view request_id) {
  check_query_request_id(request_id);
  std::string path = "/v1/query/";
  text::append_percent_encoded_segment(path, request_id);
  return path;
}

}  // namespace

void check_query_request_id(std::string_view request_id) {
  const std::optional<id::Uuid> parsed = id::Uuid::try_parse(request_id);
  if (parsed && parsed->version() == 7) return;
  const std::string reason = "must be a UUIDv7";
  throw spec::VelkError(spec::VelkErrorKind::Validation, "request_id is invalid: " + reason,
                        Json{{"field", "request_id"}, {"reason", reason}});
}

runtime::Task<std::vector<ingest::RunningQuerySummary>> list_running_queries(const client::VelkClient& client) {
  const ingest::ListRunningQueriesResponse reply =
      co_await client::send_json_request<ingest::ListRunningQueriesResponse>("GET", client, "/v1/query/running");
  co_return reply.queries;
}

runtime::Task<ingest::RunningQuerySummary> running_query_status(const client::VelkClient& client,
                                                                std::string_view request_id) {
  const std::string path = running_query_path(request_id);
  co_return co_await client::send_json_request<ingest::RunningQuerySummary>("GET", client, path);
}

runtime::Task<ingest::CancelRunningQueryResponse> cancel_running_query(const client::VelkClient& client,
                                                                       std::string_view request_id) {
  const std::string path = running_query_path(request_id);
  co_return co_await client::send_json_request<ingest::CancelRunningQueryResponse>("DELETE", client, path);
}

}  // namespace velk::gandrel
