#include "client/grpc/platform_grpc_channel.hpp"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "base/runtime/blocking_call.hpp"
#include "client/error/client_error.hpp"
#include "client/grpc/grpc_library.hpp"
#include "client/grpc/saturating_deadline.hpp"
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

// The channel's settings as the gRPC library takes them.
GrpcChannelSettings channel_settings(const GrpcConfig& settings, const GrpcEndpoint& endpoint,
                                     const std::optional<std::string>& ca_file) {
  const auto as_int = [](std::uint64_t value) {
    return static_cast<int>(std::min<std::uint64_t>(value, std::numeric_limits<int>::max()));
  };
  GrpcChannelSettings channel{endpoint.target, endpoint.tls, {}, 0, 0};
  if (endpoint.tls) channel.root_certificates = root_certificates(ca_file);
  if (settings.keepalive_interval_ms != 0) {
    channel.keepalive_time_ms = as_int(settings.keepalive_interval_ms);
    channel.keepalive_timeout_ms = as_int(settings.keepalive_timeout_ms);
  }
  return channel;
}

// The detail of a dial whose every attempt failed: the last failure, the
// address tried, and the setting that address came from.
std::string connection_failure(GrpcAttemptFailure last, std::uint64_t attempts, const GrpcEndpoint& endpoint,
                               const GrpcConfig& settings) {
  std::string detail = "transport error: the connection to " + endpoint.target;
  detail += last == GrpcAttemptFailure::TimedOut ? " timed out (" : " failed (";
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
  const GrpcChannelSettings channel_options = channel_settings(settings, endpoint, ca_file);
  // The Python module opens the library on its first dial, reading and
  // relocating files: on a blocking thread, not the runtime's.
  auto opening = [] { return &grpc_library(); };
  const GrpcLibrary& library = *co_await runtime::blocking_call(std::move(opening));
  const std::chrono::milliseconds timeout(
      std::min<std::uint64_t>(settings.timeout_ms, std::numeric_limits<std::chrono::milliseconds::rep>::max()));
  // The connect time-out bounds the whole dial: its attempts share it, and
  // a back-off that would reach its end is not slept.
  const auto deadline = saturating_after<std::chrono::steady_clock>(std::chrono::steady_clock::now(), timeout);
  const net::RetryPolicy policy = grpc_retry_policy(settings.max_retries);
  std::uint32_t made = 0;
  GrpcAttemptFailure last_failure = GrpcAttemptFailure::Failed;
  for (;;) {
    std::shared_ptr<grpc::Channel> channel = library.create_channel(channel_options);
    if (!channel) throw grpc_failure("TLS config error: the TLS credentials could not be built");
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto attempt_connection = [&library, channel, left] { return library.connect_once(*channel, left); };
    std::optional<GrpcAttemptFailure> failure = co_await runtime::blocking_call(std::move(attempt_connection));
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
