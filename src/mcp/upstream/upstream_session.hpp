#pragma once

// The client side of an MCP session with the platform over streamable HTTP:
// opened by version discovery ("server/discover" at the newest version), then
// one POST per message, each request carrying its own protocol metadata.
// All its work runs on one executor: the task that opens it and the tasks
// that use it must share that executor.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "mcp/http/velk_mcp_http_client.hpp"
#include "spec/error/catalogue_failure.hpp"

namespace velk::mcp {

// What the platform announced in the handshake.
struct ServerDescription {
  Json capabilities = Json::object();
  std::optional<std::string> instructions;
  Json identity = Json::object();
};

// The handshake failed; the text is the cause.
class HandshakeFailure : public spec::CatalogueFailure {
 public:
  explicit HandshakeFailure(std::string cause) : spec::CatalogueFailure(std::move(cause)) {}
  spec::VelkError to_velk_error() const override;
};

class UpstreamSession {
 public:
  UpstreamSession(VelkMcpHttpClient http, std::string endpoint);

  // The discovery handshake, bounded by `time_limit`. Throws
  // HandshakeFailure: "Send message error <transport text>, when send
  // discover request", "connection closed: discover response", "JSON-RPC
  // error: <error>", "expect initialized result, but received: <result>",
  // "no compatible protocol version (client: <ours>, server: <theirs>)", or
  // "request timeout after <limit>".
  runtime::Task<void> open(std::chrono::milliseconds time_limit);

  const ServerDescription& server_description() const { return description_; }
  const std::string& protocol_version() const { return version_; }

  // Sends one request and waits for its answer's result. `origin` names the
  // request for cancel_request (empty: not cancellable). Throws
  // RequestFailure: ErrorAnswer for the platform's error answer, or the
  // transport's local ones (-32603 "streamable HTTP response stream closed
  // before its final response" with data {"io.modelcontextprotocol/
  // transportClosed": true}; -32603 "streamable HTTP session was
  // re-initialized before the response arrived" after the server ended the
  // session, which is opened anew); TransportSend for a failed post;
  // TransportClosed once the session is closed.
  runtime::Task<Json> request(std::string method, std::optional<Json> params, std::string origin = {});

  // Posts a notification; failures are dropped.
  runtime::Task<void> notify(std::string method, std::optional<Json> params);

  // The id the request named `origin` went upstream under, while it is in
  // flight.
  std::optional<Json> upstream_request_id(const std::string& origin) const;

  // Ends the session: later requests fail with TransportClosed; a session id
  // the server gave is deleted, waiting at most 5 seconds.
  runtime::Task<void> close();

 private:
  Json with_request_meta(std::optional<Json> params) const;
  runtime::Task<PostAnswer> post(Json message, std::string_view method, const std::optional<Json>& params,
                                 std::chrono::milliseconds time_limit);
  // The discover request, its HTTP exchange bounded by `request_limit`.
  runtime::Task<std::optional<std::string>> discover(std::chrono::milliseconds request_limit);
  runtime::Task<void> reopen();

  VelkMcpHttpClient http_;
  std::string endpoint_;
  std::string version_;
  ServerDescription description_;
  std::optional<std::string> session_id_;
  std::optional<Json> opening_request_;
  std::uint64_t next_id_ = 0;
  std::map<std::string, Json> in_flight_;
  bool closed_ = false;
};

}  // namespace velk::mcp
