#include "mcp/http/velk_mcp_http_client.hpp"

#include <array>
#include <utility>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "mcp/http/platform_headers.hpp"
#include "mcp/http/transport_failure.hpp"
#include "mcp/jsonrpc/jsonrpc_message.hpp"
#include "net/http/http_error.hpp"

namespace velk::mcp {
namespace {

// JSON replies above this are refused; an event stream ends the same way.
constexpr std::uint64_t kMaxReplyBytes = 64ULL * 1024 * 1024;

std::string_view reason_phrase(int status) {
  static constexpr std::array<std::pair<int, std::string_view>, 16> kReasons = {{
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {413, "Payload Too Large"},
      {415, "Unsupported Media Type"},
      {429, "Too Many Requests"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
  }};
  for (const auto& [code, reason] : kReasons) {
    if (code == status) return reason;
  }
  return "Unknown Status";
}

net::HttpRequest standard_request(std::string method, std::string uri, const std::optional<std::string>& session_id,
                                  const std::optional<net::SensitiveText>& bearer, const HeaderMap& headers) {
  net::HttpRequest request;
  request.method = std::move(method);
  request.url = std::move(uri);
  request.max_response_bytes = kMaxReplyBytes;
  if (session_id) request.headers.emplace_back("mcp-session-id", *session_id);
  if (bearer) request.headers.emplace_back("authorization", std::string("Bearer ") + std::string(bearer->view()), true);
  for (const net::HttpHeader& header : headers) {
    if (find_header(request.headers, header.name) == nullptr) request.headers.push_back(header);
  }
  return request;
}

runtime::Task<net::HttpResponse> exchange(const client::VelkClient& platform, net::HttpRequest request) {
  try {
    co_return co_await platform.http().send(std::move(request));
  } catch (const net::HttpError& failure) {
    // A reply cut short is a failed exchange, whatever its head said.
    const bool carries_status = failure.status() != 0 && failure.kind() != net::HttpErrorKind::BodyCut;
    const std::optional<int> status = carries_status ? std::optional<int>(failure.status()) : std::nullopt;
    throw TransportFailure(TransportFailureKind::HttpClient, failure.what(), status);
  }
}

bool content_type_is(const net::HttpResponse& response, std::string_view type) {
  const auto value = response.header("content-type");
  if (!value) return false;
  const std::string_view text = *value;
  return text.substr(0, text.find(';')).find(type) != std::string_view::npos;
}

std::optional<std::string> session_of(const net::HttpResponse& response) {
  const auto value = response.header("mcp-session-id");
  if (!value) return std::nullopt;
  return std::string(*value);
}

[[noreturn]] void throw_refusal(const net::HttpResponse& response, bool carried_session) {
  if (response.status == 404 && carried_session) {
    throw TransportFailure(TransportFailureKind::SessionExpired, "session expired");
  }
  if (response.status == 401 && response.header("www-authenticate")) {
    throw TransportFailure(TransportFailureKind::AuthorizationRequired, "authorization required");
  }
  throw TransportFailure(TransportFailureKind::UnexpectedResponse, "HTTP " + std::to_string(response.status) + " " +
                                                                       std::string(reason_phrase(response.status)) +
                                                                       ": " + response.body);
}

std::optional<Json> json_message(std::string_view text) {
  try {
    return json::parse_json_text(text);
  } catch (const velk::Failure&) {
    return std::nullopt;
  }
}

PostAnswer read_post_answer(const net::HttpResponse& response, bool carried_session) {
  PostAnswer answer;
  answer.session_id = session_of(response);
  const bool success = response.status >= 200 && response.status < 300;
  if (!success) {
    // A 404 to a request of a session ends that session, whatever the body
    // says (servers add a JSON-RPC error answer without an id to it).
    if (response.status == 404 && carried_session) throw_refusal(response, carried_session);
    if (content_type_is(response, "application/json")) {
      if (auto message = json_message(response.body); message && message_kind(*message) == MessageKind::Error) {
        answer.kind = PostAnswer::Kind::Message;
        answer.messages.push_back(std::move(*message));
        return answer;
      }
    }
    throw_refusal(response, carried_session);
  }
  if (response.status == 202 || response.body.empty()) return answer;
  if (content_type_is(response, "text/event-stream")) {
    answer.kind = PostAnswer::Kind::EventStream;
    net::SseEventParser parser([&](const net::SseEvent& event) {
      if (auto message = json_message(event.data)) answer.messages.push_back(std::move(*message));
    });
    parser.feed(response.body);
    parser.feed("\n\n");
    return answer;
  }
  if (content_type_is(response, "application/json")) {
    auto message = json_message(response.body);
    if (!message) throw TransportFailure(TransportFailureKind::UnexpectedResponse, "invalid JSON-RPC message in reply");
    answer.kind = PostAnswer::Kind::Message;
    answer.messages.push_back(std::move(*message));
    return answer;
  }
  throw TransportFailure(TransportFailureKind::UnexpectedResponse,
                         "unexpected content type: " + std::string(response.header("content-type").value_or("")));
}

}  // namespace

runtime::Task<PostAnswer> VelkMcpHttpClient::post_mcp_message(std::string uri, Json message,
                                                              std::optional<std::string> session_id,
                                                              std::optional<net::SensitiveText> bearer,
                                                              HeaderMap headers,
                                                              std::chrono::milliseconds time_limit) const {
  const std::string body = json::compact_json_text(message);
  const client::VelkClient& platform = platform_;
  auto perform = [&](const HeaderMap& filled) -> runtime::Task<PostAnswer> {
    net::HttpRequest request = standard_request("POST", uri, session_id, bearer, filled);
    request.headers.emplace_back("content-type", "application/json");
    request.headers.emplace_back("accept", "application/json, text/event-stream");
    request.body = body;
    request.timeout = time_limit;
    const net::HttpResponse response = co_await exchange(platform, std::move(request));
    co_return read_post_answer(response, session_id.has_value());
  };
  co_return co_await send_with_platform_headers(platform, std::move(headers), perform);
}

runtime::Task<void> VelkMcpHttpClient::open_mcp_event_stream(std::string uri, std::optional<std::string> session_id,
                                                             std::optional<std::string> last_event_id,
                                                             std::optional<net::SensitiveText> bearer,
                                                             HeaderMap headers,
                                                             std::function<void(const net::SseEvent&)> on_event) const {
  const client::VelkClient& platform = platform_;
  auto perform = [&](const HeaderMap& filled) -> runtime::Task<void> {
    net::HttpRequest request = standard_request("GET", uri, session_id, bearer, filled);
    request.headers.emplace_back("accept", "text/event-stream");
    if (last_event_id) request.headers.emplace_back("last-event-id", *last_event_id);
    request.timeout = std::chrono::hours(24);
    auto parser = std::make_shared<net::SseEventParser>(on_event);
    request.on_body_piece = [parser](std::string_view piece) { parser->feed(piece); };
    const net::HttpResponse response = co_await exchange(platform, std::move(request));
    if (response.status < 200 || response.status >= 300) throw_refusal(response, session_id.has_value());
  };
  co_await send_with_platform_headers(platform, std::move(headers), perform);
}

runtime::Task<void> VelkMcpHttpClient::delete_mcp_session(std::string uri, std::string session_id,
                                                          std::optional<net::SensitiveText> bearer,
                                                          HeaderMap headers) const {
  const client::VelkClient& platform = platform_;
  const std::optional<std::string> session(std::move(session_id));
  auto perform = [&](const HeaderMap& filled) -> runtime::Task<void> {
    net::HttpRequest request = standard_request("DELETE", uri, session, bearer, filled);
    request.timeout = platform.timeout();
    const net::HttpResponse response = co_await exchange(platform, std::move(request));
    if (response.status < 200 || response.status >= 300) throw_refusal(response, true);
  };
  co_await send_with_platform_headers(platform, std::move(headers), perform);
}

}  // namespace velk::mcp
