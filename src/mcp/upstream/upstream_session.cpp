#include "mcp/upstream/upstream_session.hpp"

#include <algorithm>
#include <asio/experimental/awaitable_operators.hpp>
#include <variant>

#include "base/json/json_writer.hpp"
#include "mcp/http/transport_failure.hpp"
#include "mcp/jsonrpc/implementation_identity.hpp"
#include "mcp/jsonrpc/protocol_versions.hpp"
#include "mcp/jsonrpc/request_failure.hpp"
#include "mcp/upstream/routing_headers.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::mcp {
namespace {

using namespace asio::experimental::awaitable_operators;

// A forwarded request may run as long as the host waits for it; the host
// ends it by cancelling.
constexpr std::chrono::milliseconds kRequestTimeLimit = std::chrono::hours(1);
constexpr std::chrono::seconds kDeleteTimeLimit{5};

std::string duration_text(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + "s";
  return std::to_string(limit.count()) + "ms";
}

const Json* answer_to(const PostAnswer& answer, const Json& id) {
  for (const Json& message : answer.messages) {
    const MessageKind kind = message_kind(message);
    if ((kind == MessageKind::Result || kind == MessageKind::Error) && message["id"] == id) return &message;
  }
  return nullptr;
}

JsonRpcError stream_closed_error() {
  return {kInternalError, "streamable HTTP response stream closed before its final response",
          Json{{"io.modelcontextprotocol/transportClosed", true}}};
}

JsonRpcError reinitialized_error() {
  return {kInternalError, "streamable HTTP session was re-initialized before the response arrived", std::nullopt};
}

}  // namespace

spec::VelkError HandshakeFailure::to_velk_error() const {
  return spec::VelkError(spec::VelkErrorKind::Internal, what(), Json::object());
}

UpstreamSession::UpstreamSession(VelkMcpHttpClient http, std::string endpoint)
    : http_(std::move(http)), endpoint_(std::move(endpoint)), version_(kModernProtocolVersion) {}

Json UpstreamSession::with_request_meta(std::optional<Json> params) const {
  Json filled = params && params->is_object() ? std::move(*params) : Json::object();
  Json& meta = filled["_meta"];
  if (!meta.is_object()) meta = Json::object();
  meta[std::string(kProtocolVersionMetaKey)] = version_;
  meta[std::string(kClientCapabilitiesMetaKey)] = Json::object();
  meta[std::string(kClientInfoMetaKey)] = implementation_identity();
  return filled;
}

runtime::Task<PostAnswer> UpstreamSession::post(Json message, std::string_view method,
                                                const std::optional<Json>& params,
                                                std::chrono::milliseconds time_limit) {
  HeaderMap headers = routing_headers(version_, method, params);
  std::optional<std::string> session = session_id_;
  std::optional<net::SensitiveText> no_bearer;
  PostAnswer answer = co_await http_.post_mcp_message(endpoint_, std::move(message), std::move(session),
                                                      std::move(no_bearer), std::move(headers), time_limit);
  if (answer.session_id && !session_id_) session_id_ = answer.session_id;
  co_return answer;
}

runtime::Task<std::optional<std::string>> UpstreamSession::discover(std::chrono::milliseconds request_limit) {
  const Json id = next_id_++;
  const Json params = with_request_meta(std::nullopt);
  opening_request_ = jsonrpc_request(id, "server/discover", params);
  PostAnswer answer;
  try {
    Json message = *opening_request_;
    const std::optional<Json> routed = params;
    answer = co_await post(std::move(message), "server/discover", routed, request_limit);
  } catch (const TransportFailure& failure) {
    co_return "Send message error " + std::string(failure.what()) + ", when send discover request";
  }
  const Json* reply = answer_to(answer, id);
  if (reply == nullptr) co_return std::string("connection closed: discover response");
  if (message_kind(*reply) == MessageKind::Error) {
    co_return "JSON-RPC error: " + json::compact_json_text((*reply)["error"]);
  }
  const Json& result = (*reply)["result"];
  const auto supported = result.find("supportedVersions");
  const auto capabilities = result.find("capabilities");
  if (supported == result.end() || !supported->is_array() || capabilities == result.end() ||
      !capabilities->is_object()) {
    co_return "expect initialized result, but received: " + json::compact_json_text(result);
  }
  if (std::find(supported->begin(), supported->end(), Json(version_)) == supported->end()) {
    co_return "no compatible protocol version (client: " + version_ +
        ", server: " + json::compact_json_text(*supported) + ")";
  }
  description_.capabilities = *capabilities;
  if (const auto instructions = result.find("instructions");
      instructions != result.end() && instructions->is_string()) {
    description_.instructions = instructions->get<std::string>();
  }
  if (const auto meta = result.find("_meta"); meta != result.end() && meta->is_object()) {
    if (const auto identity = meta->find(std::string(kServerInfoMetaKey)); identity != meta->end()) {
      description_.identity = *identity;
    }
  }
  co_return std::nullopt;
}

runtime::Task<void> UpstreamSession::open(std::chrono::milliseconds time_limit) {
  // A client time-out shorter than the bound ends the request first; one as
  // long would race the bound, which then always reports.
  const std::chrono::milliseconds client_limit = http_.platform().timeout();
  const std::chrono::milliseconds request_limit =
      client_limit < time_limit ? client_limit : time_limit + std::chrono::seconds(1);
  auto discovering = discover(request_limit);
  auto timer = runtime::sleep_for(time_limit);
  auto race = std::move(discovering) || std::move(timer);
  const auto outcome = co_await std::move(race);
  if (outcome.index() == 1) throw HandshakeFailure("request timeout after " + duration_text(time_limit));
  if (const auto& cause = std::get<0>(outcome)) throw HandshakeFailure(*cause);
}

runtime::Task<void> UpstreamSession::reopen() {
  session_id_.reset();
  try {
    Json message = *opening_request_;
    const std::optional<Json> params = (*opening_request_)["params"];
    const PostAnswer answer = co_await post(std::move(message), "server/discover", params, http_.platform().timeout());
    if (answer_to(answer, (*opening_request_)["id"]) == nullptr) closed_ = true;
  } catch (const TransportFailure&) {
    closed_ = true;
  }
}

runtime::Task<Json> UpstreamSession::request(std::string method, std::optional<Json> params, std::string origin) {
  if (closed_) throw RequestFailure::transport_closed();
  const Json id = next_id_++;
  const std::optional<Json> filled = with_request_meta(std::move(params));
  Json message = jsonrpc_request(id, method, filled);
  if (!origin.empty()) in_flight_[origin] = id;
  struct Forget {
    std::map<std::string, Json>& in_flight;
    const std::string& origin;
    ~Forget() {
      if (!origin.empty()) in_flight.erase(origin);
    }
  } forget{in_flight_, origin};

  const std::optional<std::string> sent_session = session_id_;
  PostAnswer answer;
  bool expired = false;
  try {
    answer = co_await post(std::move(message), method, filled, kRequestTimeLimit);
  } catch (const TransportFailure& failure) {
    if (failure.kind() != TransportFailureKind::SessionExpired) throw RequestFailure::transport_send(failure.what());
    expired = true;
  }
  if (expired) {
    if (session_id_ == sent_session) co_await reopen();
    throw RequestFailure::error_answer(reinitialized_error());
  }
  const Json* reply = answer_to(answer, id);
  if (reply == nullptr) throw RequestFailure::error_answer(stream_closed_error());
  if (message_kind(*reply) == MessageKind::Error)
    throw RequestFailure::error_answer(read_jsonrpc_error((*reply)["error"]));
  co_return (*reply)["result"];
}

runtime::Task<void> UpstreamSession::notify(std::string method, std::optional<Json> params) {
  if (closed_) co_return;
  Json message = jsonrpc_notification(method, params);
  try {
    co_await post(std::move(message), method, params, http_.platform().timeout());
  } catch (const TransportFailure&) {
    // A notification has no answer to carry its failure.
  }
}

std::optional<Json> UpstreamSession::upstream_request_id(const std::string& origin) const {
  const auto found = in_flight_.find(origin);
  if (found == in_flight_.end()) return std::nullopt;
  return found->second;
}

runtime::Task<void> UpstreamSession::close() {
  closed_ = true;
  if (!session_id_) co_return;
  auto deleting = [this]() -> runtime::Task<void> {
    try {
      std::optional<net::SensitiveText> no_bearer;
      HeaderMap headers = routing_headers(version_, "", std::nullopt);
      std::erase_if(headers, [](const net::HttpHeader& header) { return header.name == "mcp-method"; });
      co_await http_.delete_mcp_session(endpoint_, *session_id_, std::move(no_bearer), std::move(headers));
    } catch (const TransportFailure&) {
      // The server forgets the session by itself in time.
    }
  };
  auto deletion = deleting();
  auto timer = runtime::sleep_for(kDeleteTimeLimit);
  auto race = std::move(deletion) || std::move(timer);
  co_await std::move(race);
}

}  // namespace velk::mcp
