#pragma once

// The gRPC channel of an ingest handle to the platform. Only the targets
// that make gRPC calls include this and link gRPC++ (velk_client_grpc).

#include <grpcpp/channel.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/runtime/task.hpp"
#include "client/auth/token_state.hpp"
#include "client/config/client_config.hpp"
#include "net/retry_policy.hpp"

namespace velk::client {

struct PlatformGrpcChannel {
  // Connected; copies share its one HTTP/2 connection.
  std::shared_ptr<grpc::Channel> channel;
  // Where each call takes its bearer token.
  std::shared_ptr<TokenState> token_state;
  std::chrono::milliseconds call_timeout;
  std::uint64_t message_limit_bytes = 0;
};

// The back-off of the platform's gRPC calls and connections: `max_retries`
// retries after the first try, 100 ms, 1000 ms, then 5000 ms apart; each
// site says which of its failures retry.
net::RetryPolicy grpc_retry_policy(std::uint32_t max_retries);

// Where a channel connects and how, read from the configured URL:
// "https://" (any letter case) with TLS; "http://" in plain text, to a
// loopback host only, as the HTTP side allows; "unix:" or "unix://" and an
// absolute path in plain text.
struct GrpcEndpoint {
  std::string target;  // as gRPC++ takes it: "host:port", or "unix:/path"
  bool tls = false;
};

// Throws ClientError Transport "grpc" "invalid endpoint URI: ..." for any
// other text, and for plain http to a host that is not a loopback host.
GrpcEndpoint grpc_endpoint(std::string_view url);

// Opens the channel now: the TLS provider check, the endpoint, time-outs
// (the connect time-out and the call time-out are both timeout_ms),
// HTTP/2 keep-alive pings (also while idle) unless keepalive_interval_ms is
// 0, TLS verified against the system's roots (or `ca_file`), then the
// connection attempts of grpc_retry_policy(max_retries), any failure
// retried.
// The connect time-out bounds the whole dial, whatever the peer does (a
// peer that accepts TCP and never speaks HTTP/2 included): each attempt
// gets what is left of it, and no attempt follows a back-off that would
// reach its end. Asks for no token. Throws ClientError Transport "grpc":
// the TLS provider conflict, "invalid endpoint URI: ...", "TLS config
// error: ...", or, when every attempt failed, "transport error: the
// connection to <address> failed" (or "timed out") followed by the number
// of attempts, the connect time-out and where the URL came from
// (grpc_url_source_name).
runtime::Task<PlatformGrpcChannel> connect_grpc_channel(const GrpcConfig& settings,
                                                        std::shared_ptr<TokenState> token_state,
                                                        std::optional<std::string> ca_file = std::nullopt);

}  // namespace velk::client
