#include "client/grpc/platform_grpc_channel.hpp"

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

#include <algorithm>
#include <array>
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

constexpr std::array<std::chrono::milliseconds, 3> kConnectBackoff{
    std::chrono::milliseconds(100), std::chrono::milliseconds(1'000), std::chrono::milliseconds(5'000)};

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

// One attempt: connects the channel or reports why not. Runs on a blocking
// thread: gRPC++ waits for state changes by blocking.
std::optional<std::string> connect_once(grpc::Channel& channel, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::system_clock::now() + timeout;
  grpc_connectivity_state state = channel.GetState(true);
  while (state != GRPC_CHANNEL_READY) {
    if (state == GRPC_CHANNEL_TRANSIENT_FAILURE || state == GRPC_CHANNEL_SHUTDOWN) {
      return "transport error: the connection failed";
    }
    if (!channel.WaitForStateChange(state, deadline)) return "transport error: the connection timed out";
    state = channel.GetState(true);
  }
  return std::nullopt;
}

}  // namespace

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
  const std::chrono::milliseconds timeout(settings.timeout_ms);
  const std::uint64_t attempts = std::uint64_t{settings.max_retries} + 1;
  std::string last_failure;
  for (std::uint64_t attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) co_await runtime::sleep_for(kConnectBackoff[std::min<std::uint64_t>(attempt - 1, 2)]);
    std::shared_ptr<grpc::Channel> channel =
        grpc::CreateCustomChannel(endpoint.target, credentials, channel_arguments(settings));
    auto attempt_connection = [channel, timeout] { return connect_once(*channel, timeout); };
    std::optional<std::string> failure = co_await runtime::blocking_call(std::move(attempt_connection));
    if (!failure) {
      co_return PlatformGrpcChannel{std::move(channel), std::move(token_state), timeout, settings.max_message_bytes};
    }
    last_failure = std::move(*failure);
  }
  throw grpc_failure(last_failure);
}

}  // namespace velk::client
