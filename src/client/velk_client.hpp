#pragma once

// The platform client handle: how it is built, and the token work every
// handle-producing path goes through.

#include <chrono>
#include <memory>
#include <string>

#include "base/runtime/task.hpp"
#include "client/auth/token_grant.hpp"
#include "client/auth/token_state.hpp"
#include "client/config/client_config.hpp"
#include "client/home/env_source.hpp"
#include "client/transport/platform_http.hpp"
#include "net/http/http_client.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

// A cheap handle: copies share the HTTP connection pool and the token state
// (and so the cached token).
class VelkClient {
 public:
  VelkClient(std::string origin, std::chrono::milliseconds timeout, std::shared_ptr<PlatformHttp> http,
             std::shared_ptr<TokenState> token_state, GrpcConfig grpc_config = {});

  // The configured origin: scheme "://" host, and ":" port when not the
  // scheme's default; no path and no trailing slash.
  const std::string& origin() const { return origin_; }
  // The time-out of every HTTP request of the client.
  std::chrono::milliseconds timeout() const { return timeout_; }
  PlatformHttp& http() const { return *http_; }
  TokenState& token_state() const { return *token_state_; }
  // A new reference to the shared token state, for a connection that outlives
  // this handle (the gRPC channel of an ingest handle).
  std::shared_ptr<TokenState> shared_token_state() const { return token_state_; }
  const GrpcConfig& grpc_config() const { return grpc_config_; }

 private:
  friend runtime::Task<VelkClient> client_on_behalf_of(const VelkClient& actor, net::SensitiveText subject_token,
                                                       TokenAudience audience);

  std::string origin_;
  std::chrono::milliseconds timeout_;
  std::shared_ptr<PlatformHttp> http_;
  std::shared_ptr<TokenState> token_state_;
  GrpcConfig grpc_config_;
};

// Builds a client from its configuration, stopping at the first failure:
// the credential chain, the shared token state (read_default_credentials:
// the server URL is checked in full here), then the platform HTTP client
// (the origin, and the TLS provider: Transport "http" when another provider
// than OpenSSL was installed first). The credential text is zeroed when the
// configuration is released. Throws ClientError. Sends nothing and starts no
// thread. `transport_options` names the certificate authorities to trust in
// place of the system's.
VelkClient build_client(ClientConfig config, net::HttpClientOptions transport_options = {});

// A client from the configuration home and the environment alone:
// config.toml (its ClientError as it is), resolve_client_config with no
// server and no gRPC argument, then build_client. Throws ClientError.
VelkClient ambient_client(const EnvSource& env, net::HttpClientOptions transport_options = {});

// The current access token of the client's credential (a supplied token
// without any request; the cached one until 30 seconds before its expiry;
// else a new one). The caller owns the copy. Throws VelkError: a ClientError
// is converted, the server's refusal passes unchanged.
runtime::Task<net::SensitiveText> client_access_token(const VelkClient& client);

// Makes sure the client can authenticate before a longer-lived handle is
// built on it: takes a token (left cached in the shared state, the copy
// zeroed) and returns a copy of the client. Throws as client_access_token.
runtime::Task<VelkClient> connect_authenticated(const VelkClient& client);

// ambient_client on the process environment (its ClientError converted to
// VelkError), then connect_authenticated.
runtime::Task<VelkClient> connect_ambient_client(net::HttpClientOptions transport_options = {});

// A client acting for the holder of the subject token, with the actor's
// credential as actor (OAuth 2.0 token exchange): its own token state and
// cache, the actor's origin, time-out, gRPC settings, token endpoint and
// connection pool. Exchanges once before returning, so a refusal surfaces
// here; throws the platform error (a ClientError is converted).
runtime::Task<VelkClient> client_on_behalf_of(const VelkClient& actor, net::SensitiveText subject_token,
                                              TokenAudience audience);

}  // namespace velk::client
