#include "gandrel/query/running_queries.hpp"

#include <string>

#include "base/id/uuid.hpp"
#include "client/platform_call/json_call.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel {
namespace {

constexpr std::size_t kHyphenatedUuidLength = 36;

std::string running_query_path(std::string_view request_id) {
  check_query_request_id(request_id);
  return "/v1/query/" + std::string(request_id);
}

}  // namespace

void check_query_request_id(std::string_view request_id) {
  const std::optional<id::Uuid> parsed =
      request_id.size() == kHyphenatedUuidLength ? id::Uuid::try_parse(request_id) : std::nullopt;
  if (parsed && parsed->version() == 7) return;
  const std::string reason = "must be a UUIDv7 in hyphenated form";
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
