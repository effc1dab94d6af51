#include "client/grpc/platform_grpc_channel.hpp"

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "base/runtime/blocking_call.hpp"
#include "client/error/client_error.hpp"
#include "drune/providers/provider_http_client.hpp"
#include "spec/identity/url_parse.hpp"
#include "spec/identity/url_parse_error.hpp"
#include "spec/identity/url_rules.hpp"

namespace velk::client {
namespace {

ClientError grpc_failure(std::string detail) { return ClientError(ClientError::Transport{"grpc", std::move(detail)}); }

bool starts_without_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char wanted, char given) { return std::tolower(static_cast<unsigned char>(given)) == wanted; });
}

// The system's trust store, or the given authorities.
std::string root_certificates(const std::optional<std::string>& ca_file) {
  if (!ca_file) return "";
  std::ifstream file(*ca_file, std::ios::binary);
  if (!file.is_open()) throw grpc_failure("TLS config error: cannot read " + *ca_file);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

grpc::ChannelArguments channel_arguments(const GrpcConfig& settings) {
  grpc::ChannelArguments arguments;
  // Each channel connects on its own: no subchannel (and its back-off) is
  // shared with another channel of the process.
  arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
  const auto as_int = [](std::uint64_t value) {
    return static_cast<int>(std::min<std::uint64_t>(value, std::numeric_limits<int>::max()));
  };
  if (settings.keepalive_interval_ms != 0) {
    arguments.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, as_int(settings.keepalive_interval_ms));
    arguments.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, as_int(settings.keepalive_timeout_ms));
    arguments.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
  }
  return arguments;
}

// How one connection attempt failed.
enum class AttemptFailure : std::uint8_t { Failed, TimedOut };

// `from` plus `span`, or the clock's last instant when that is later.
template <class Clock>
typename Clock::time_point saturating_after(typename Clock::time_point from, std::chrono::milliseconds span) {
  const auto room = std::chrono::floor<std::chrono::milliseconds>(Clock::time_point::max() - from);
  return span >= room ? Clock::time_point::max() : from + span;
}

// One attempt: connects the channel within `limit` or reports why not. Runs
// on a blocking thread: gRPC++ waits for state changes by blocking.
std::optional<AttemptFailure> connect_once(grpc::Channel& channel, std::chrono::milliseconds limit) {
  const auto deadline = saturating_after<std::chrono::system_clock>(std::chrono::system_clock::now(), limit);
  grpc_connectivity_state state = channel.GetState(true);
  while (state != GRPC_CHANNEL_READY) {
    if (state == GRPC_CHANNEL_TRANSIENT_FAILURE || state == GRPC_CHANNEL_SHUTDOWN) return AttemptFailure::Failed;
    if (!channel.WaitForStateChange(state, deadline)) return AttemptFailure::TimedOut;
    state = channel.GetState(true);
  }
  return std::nullopt;
}

// The detail of a dial whose every attempt failed: the last failure, the
// address tried, and the setting that address came from.
std::string connection_failure(AttemptFailure last, std::uint64_t attempts, const GrpcEndpoint& endpoint,
                               const GrpcConfig& settings) {
  std::string detail = "transport error: the connection to " + endpoint.target;
  detail += last == AttemptFailure::TimedOut ? " timed out (" : " failed (";
  detail += std::to_string(attempts) + (attempts == 1 ? " attempt" : " attempts");
  detail += " within the connect time-out of " + std::to_string(settings.timeout_ms) + " ms; address from ";
  detail += grpc_url_source_name(settings.url_source);
  detail += ")";
  return detail;
}

}  // namespace

net::RetryPolicy grpc_retry_policy(std::uint32_t max_retries) {
  return net::RetryPolicy{.max_attempts = net::attempts_with_retries(max_retries),
                          .base_delay = std::chrono::milliseconds(100),
                          .max_delay = std::chrono::milliseconds(5'000),
                          .jitter = false,
                          .growth = 10,
                          .retried_status = nullptr};
}

GrpcEndpoint grpc_endpoint(std::string_view url) {
  if (url.starts_with("unix:")) {
    std::string_view path = url.substr(5);
    if (path.starts_with("//")) path.remove_prefix(2);
    if (!path.starts_with("/")) throw grpc_failure("invalid endpoint URI: a unix socket needs an absolute path");
    return GrpcEndpoint{"unix:" + std::string(path), false};
  }
  const bool tls = starts_without_case(url, "https://");
  if (!tls && !starts_without_case(url, "http://")) {
    throw grpc_failure("invalid endpoint URI: the scheme must be http, https or unix");
  }
  spec::ParsedUrl parsed;
  try {
    parsed = spec::parse_url(url);
    // Plain text only to a loopback host: bearer tokens never cross the
    // network in clear.
    spec::validate_origin(parsed, false);
  } catch (const spec::UrlParseError& error) {
    throw grpc_failure(std::string("invalid endpoint URI: ") + error.what());
  } catch (const spec::OriginError& error) {
    throw grpc_failure("invalid endpoint URI: " + error.message());
  }
  const std::uint16_t port = parsed.port.value_or(*spec::default_port(parsed.scheme));
  return GrpcEndpoint{parsed.host->serialize() + ":" + std::to_string(port), tls};
}

runtime::Task<PlatformGrpcChannel> connect_grpc_channel(const GrpcConfig& settings,
                                                        std::shared_ptr<TokenState> token_state,
                                                        std::optional<std::string> ca_file) {
  if (drune::tls_provider_conflicts()) throw grpc_failure(std::string(drune::kTlsProviderConflict));
  const GrpcEndpoint endpoint = grpc_endpoint(settings.url);
  std::shared_ptr<grpc::ChannelCredentials> credentials = grpc::InsecureChannelCredentials();
  if (endpoint.tls) {
    grpc::SslCredentialsOptions options;
    options.pem_root_certs = root_certificates(ca_file);
    credentials = grpc::SslCredentials(options);
    if (!credentials) throw grpc_failure("TLS config error: the TLS credentials could not be built");
  }
  const std::chrono::milliseconds timeout(
      std::min<std::uint64_t>(settings.timeout_ms, std::numeric_limits<std::chrono::milliseconds::rep>::max()));
  // The connect time-out bounds the whole dial: its attempts share it, and
  // a back-off that would reach its end is not slept.
  const auto deadline = saturating_after<std::chrono::steady_clock>(std::chrono::steady_clock::now(), timeout);
  const net::RetryPolicy policy = grpc_retry_policy(settings.max_retries);
  std::uint32_t made = 0;
  AttemptFailure last_failure = AttemptFailure::Failed;
  for (;;) {
    std::shared_ptr<grpc::Channel> channel =
        grpc::CreateCustomChannel(endpoint.target, credentials, channel_arguments(settings));
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto attempt_connection = [channel, left] { return connect_once(*channel, left); };
    std::optional<AttemptFailure> failure = co_await runtime::blocking_call(std::move(attempt_connection));
    ++made;
    if (!failure) {
      co_return PlatformGrpcChannel{std::move(channel), std::move(token_state), timeout, settings.max_message_bytes};
    }
    last_failure = *failure;
    if (!policy.allows_retry(made - 1)) break;
    const std::chrono::milliseconds backoff = net::backoff_delay(policy, made);
    if (backoff >= deadline - std::chrono::steady_clock::now()) break;
    co_await runtime::sleep_for(backoff);
  }
  throw grpc_failure(connection_failure(last_failure, made, endpoint, settings));
}

}  // namespace velk::client
