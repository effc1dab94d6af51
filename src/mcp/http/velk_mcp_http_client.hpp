#pragma once

// The HTTP side of the MCP streamable HTTP transport towards the platform:
// the three requests the transport makes (post a message, open the server's
// event stream, delete the session), each through the platform request step
// (platform_headers.hpp).

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "client/velk_client.hpp"
#include "mcp/http/header_map.hpp"
#include "net/http/sensitive_text.hpp"
#include "net/stream/sse_event_parser.hpp"

namespace velk::mcp {

// What the server made of a posted message.
struct PostAnswer {
  enum class Kind { Accepted, Message, EventStream };
  Kind kind = Kind::Accepted;
  // Message: the one JSON-RPC message answered; EventStream: the messages of
  // the stream's events in order (an event whose data is not JSON is left
  // out).
  std::vector<Json> messages;
  std::optional<std::string> session_id;
};

// Cheap to copy: it holds the platform client handle, whose copies share its
// token cache and connection pool.
class VelkMcpHttpClient {
 public:
  explicit VelkMcpHttpClient(client::VelkClient platform) : platform_(std::move(platform)) {}

  const client::VelkClient& platform() const { return platform_; }

  // POST of one message with "accept: application/json, text/event-stream".
  // 202 (or an empty 2xx body) is Accepted; a JSON body one Message; an event
  // stream its messages, read to its end. Throws TransportFailure
  // SessionExpired for a 404 to a request carrying a session id, whatever its
  // body. Any other refused post whose JSON body is a JSON-RPC error answer is
  // that Message. Otherwise throws TransportFailure:
  // AuthorizationRequired for a 401 with a challenge, UnexpectedResponse
  // "HTTP <code> <reason>: <body>" for other statuses, HttpClient for a
  // failed exchange. `time_limit` bounds the whole exchange.
  runtime::Task<PostAnswer> post_mcp_message(std::string uri, Json message, std::optional<std::string> session_id,
                                             std::optional<net::SensitiveText> bearer, HeaderMap headers,
                                             std::chrono::milliseconds time_limit) const;

  // GET of the server's event stream; each event goes to `on_event` as it
  // arrives, until the stream ends. 405 is UnexpectedResponse as above.
  runtime::Task<void> open_mcp_event_stream(std::string uri, std::optional<std::string> session_id,
                                            std::optional<std::string> last_event_id,
                                            std::optional<net::SensitiveText> bearer, HeaderMap headers,
                                            std::function<void(const net::SseEvent&)> on_event) const;

  // DELETE of the session.
  runtime::Task<void> delete_mcp_session(std::string uri, std::string session_id,
                                         std::optional<net::SensitiveText> bearer, HeaderMap headers) const;

 private:
  client::VelkClient platform_;
};

}  // namespace velk::mcp
