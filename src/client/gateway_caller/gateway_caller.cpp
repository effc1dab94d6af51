#include "client/gateway_caller/gateway_caller.hpp"

#include <openssl/crypto.h>
#include <asio/experimental/awaitable_operators.hpp>

#include <chrono>
#include <utility>
#include <vector>

#include "client/error/client_error.hpp"
#include "client/gateway_caller/gateway_call_outcome.hpp"
#include "client/request_parts.hpp"
#include "client/transport/trace_headers.hpp"
#include "drune/gateway/gateway_request.hpp"
#include "drune/providers/client_headers.hpp"
#include "net/http/http_error.hpp"
#include "spec/error/velk_problem.hpp"

namespace velk::client {
namespace {

using drune::kGatewayProvider;
using drune::ProviderError;
using IdentityHeaders = std::vector<std::pair<std::string, std::string>>;

// "Bearer <token>", the transient text zeroed once the header holds it.
net::HttpHeader gateway_token_header(const net::SensitiveText& token) {
  std::string value = "Bearer ";
  value.append(token.view());
  net::HttpHeader header("x-velk-access-token", value, true);
  OPENSSL_cleanse(value.data(), value.size());
  return header;
}

// A ClientError of the token state as the platform error it stands for.
runtime::Task<net::SensitiveText> gateway_token(runtime::Task<net::SensitiveText> operation) {
  try {
    co_return co_await std::move(operation);
  } catch (const ClientError& error) {
    throw error.to_velk_error();
  }
}

// One POST to the gateway and its answer read. Every failure is thrown as
// the platform error it is, except what answer decoding and error mapping
// make of the answer, which are provider failures already.
runtime::Task<drune::ProviderResponse> gateway_exchange(VelkClient client, drune::GatewayRequest routed,
                                                        IdentityHeaders identity) {
  net::HttpRequest request;
  request.method = "POST";
  request.url = resolve_request_url(client, routed.path);
  const std::string request_id = request_id_or_new(std::nullopt);
  {
    const net::SensitiveText token = co_await gateway_token(current_access_token(client.token_state()));
    request.headers.push_back(gateway_token_header(token));
  }
  request.headers.emplace_back("velk-request-id", request_id);
  for (const auto& [name, value] : current_trace_headers()) request.headers.emplace_back(name, value);
  request.headers.emplace_back("content-type", "application/json");
  for (const auto& [name, value] : identity) request.headers.emplace_back(name, value);
  request.body = std::move(routed.body);
  request.timeout = client.timeout();

  net::HttpResponse response;
  try {
    for (const net::HttpHeader& header : request.headers) {
      if (!drune::is_valid_header_value(header.value.view())) {
        throw net::HttpError(net::HttpErrorKind::Request, "invalid value of the request header " + header.name);
      }
    }
    response = co_await client.http().send(std::move(request));
  } catch (const net::HttpError& failure) {
    // The whole reply is read by the send: a connection cut inside the body
    // is a failed body read.
    if (failure.kind() == net::HttpErrorKind::Closed || failure.kind() == net::HttpErrorKind::BodyCut) {
      throw response_body_read_error(failure);
    }
    throw transport_error(failure);
  }
  if (response.status == 401) {
    // Renewed for the calls to come; this answer is not sent again.
    const net::SensitiveText renewed = co_await gateway_token(refresh_access_token(client.token_state()));
  }
  co_return gateway_call_outcome(routed.dialect, static_cast<std::uint16_t>(response.status), response.body);
}

struct GatewayOutcome {
  std::variant<drune::ProviderResponse, std::exception_ptr> value;
};

// The exchange with its failure as a value: the race below waits for the
// first of its operands to succeed, so none of them may fail but by being
// cancelled.
runtime::Task<GatewayOutcome> gateway_exchange_outcome(VelkClient client, drune::GatewayRequest routed,
                                                       IdentityHeaders identity) {
  GatewayOutcome outcome;
  try {
    drune::ProviderResponse response =
        co_await gateway_exchange(std::move(client), std::move(routed), std::move(identity));
    outcome.value = std::move(response);
  } catch (const asio::system_error& error) {
    if (error.code() == asio::error::operation_aborted) throw;
    outcome.value = std::current_exception();
  } catch (...) {
    outcome.value = std::current_exception();
  }
  co_return outcome;
}

// Waits until the deadline, or for ever when there is none.
runtime::Task<void> gateway_deadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
  asio::steady_timer timer(co_await asio::this_coro::executor,
                           deadline.value_or(std::chrono::steady_clock::time_point::max()));
  co_await timer.async_wait(asio::use_awaitable);
}

// Now plus the time-out, or nothing when the sum passes the clock's range.
std::optional<std::chrono::steady_clock::time_point> gateway_deadline_after(std::chrono::nanoseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  const auto room = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::time_point::max() - now);
  if (timeout >= room) return std::nullopt;
  return now + std::chrono::duration_cast<Clock::duration>(timeout);
}

ProviderError gateway_timeout() { return ProviderError(ProviderError::Timeout{std::string(kGatewayProvider)}); }

}  // namespace

GatewayCaller GatewayCaller::with_run_identity(std::string run_id, std::string card_uid) && {
  run_id_ = std::move(run_id);
  card_uid_ = std::move(card_uid);
  return std::move(*this);
}

ProviderError gateway_failure_of(const spec::VelkError& error) {
  if (error.kind() == spec::VelkErrorKind::Internal) {
    return ProviderError(ProviderError::Connect{std::string(kGatewayProvider), std::string(kGatewayTransportFailed)});
  }
  const Json problem = spec::velk_error_to_problem_json(error);
  drune::RemoteProblem remote;
  remote.code = std::string(spec::error_code_str(error));
  remote.status = spec::error_code_http_status(error);
  const Json& detail = problem.at("detail");
  remote.message = detail.is_string() ? detail.get<std::string>() : std::string(spec::error_code_title(error));
  const Json& details = problem.at("details");
  if (details.is_object()) {
    if (const auto field = details.find("field"); field != details.end() && field->is_string()) {
      remote.field = field->get<std::string>();
    }
  }
  remote.remediation = std::string(spec::error_code_remediation(error));
  return ProviderError(std::move(remote));
}

runtime::Task<drune::ProviderResponse> GatewayCaller::call(drune::ModelCallRequest request,
                                                           const runtime::CancelSignal& cancel) const {
  if (request.provider.kind == drune::ProviderName::Kind::Vertex) {
    throw ProviderError(
        ProviderError::BadRequest{std::string(kGatewayProvider), "the public Velk gateway cannot run a Vertex Prompt"});
  }
  drune::GatewayRequest routed =
      drune::build_gateway_request(std::move(request.request), request.deployment, request.model);
  IdentityHeaders identity{{"velk-prompt-provider", std::string(request.provider.id())}};
  if (run_id_) identity.emplace_back("velk-run-id", *run_id_);
  if (card_uid_) identity.emplace_back("velk-card-uid", *card_uid_);
  const auto deadline = gateway_deadline_after(request.timeout);
  if (cancel.fired()) throw gateway_timeout();

  using namespace asio::experimental::awaitable_operators;
  // Each operand is built on its own line: with GCC 12, operands built inside
  // the co_await expression (and the answer inside a braced initialiser)
  // left the answer moved from and destroyed twice.
  runtime::Task<GatewayOutcome> exchange = gateway_exchange_outcome(client_, std::move(routed), std::move(identity));
  runtime::Task<void> signalled = cancel.wait();
  runtime::Task<void> timed_out = gateway_deadline(deadline);
  auto raced = co_await (std::move(exchange) || std::move(signalled) || std::move(timed_out));
  // The signal wins over an exchange that ended at the same wake-up.
  if (raced.index() != 0 || cancel.fired()) throw gateway_timeout();
  GatewayOutcome& outcome = std::get<0>(raced);
  if (auto* failure = std::get_if<std::exception_ptr>(&outcome.value)) {
    try {
      std::rethrow_exception(*failure);
    } catch (const spec::VelkError& error) {
      throw gateway_failure_of(error);
    }
  }
  co_return std::move(std::get<drune::ProviderResponse>(outcome.value));
}

}  // namespace velk::client
