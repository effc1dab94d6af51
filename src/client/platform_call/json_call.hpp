#pragma once

// Platform calls answered by one JSON reply: a fresh request id, the request
// through execute_platform_request, the reply decoded as one record.

#include <optional>
#include <string>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "client/platform_call/platform_request.hpp"
#include "client/velk_client.hpp"

namespace velk::client {

// The reply text a record is read from: an empty body reads as "null".
inline std::string_view json_reply_text(const std::string& body) {
  return body.empty() ? std::string_view("null") : std::string_view(body);
}

// Internal "response deserialization failed: <reader's description>", empty
// details.
spec::VelkError reply_decode_error(const ReadError& failure);

// The request of a JSON call: `path` resolved on the client's origin (throws
// its refusal), a new request id, the body.
PlatformRequest json_call_request(std::string_view method, const VelkClient& client, std::string_view path,
                                  std::optional<std::string> body);

// The whole reply read as one R (only whitespace may follow it); a failure
// is reply_decode_error.
template <typename R>
R read_json_reply_record(const net::HttpResponse& response) {
  try {
    return record::read_from_text<R>(json_reply_text(response.body));
  } catch (const ReadError& failure) {
    throw reply_decode_error(failure);
  }
}

// Sends one request on the client's origin (`path` relative to it, or an
// absolute URL of it) with a new request id and, when given, the body as
// compact JSON, then reads the whole reply as one R (only whitespace may
// follow it). Throws VelkError: resolve_request_url's refusal before
// anything is sent, execute_platform_request's failures, or
// reply_decode_error.
template <typename R>
runtime::Task<R> send_json_request(std::string_view method, const VelkClient& client, std::string_view path,
                                   std::optional<std::string> body = std::nullopt) {
  PlatformRequest request = json_call_request(method, client, path, std::move(body));
  const net::HttpResponse response = co_await execute_platform_request(client, std::move(request));
  co_return read_json_reply_record<R>(response);
}

// The reply as any JSON value, returned whole.
runtime::Task<Json> send_json_value_request(std::string_view method, const VelkClient& client, std::string_view path,
                                            std::optional<std::string> body = std::nullopt);

// A request whose reply must be empty or JSON null (deletes, revocations).
runtime::Task<void> send_empty_reply_request(std::string_view method, const VelkClient& client, std::string_view path,
                                             std::optional<std::string> body = std::nullopt);

}  // namespace velk::client
