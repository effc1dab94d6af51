#pragma once

// The platform client handle.

#include <chrono>
#include <memory>
#include <string>

#include "base/runtime/task.hpp"
#include "client/auth/token_grant.hpp"
#include "client/auth/token_state.hpp"
#include "client/config/client_config.hpp"
#include "client/transport/platform_http.hpp"
#include "net/http/http_client.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

// A cheap handle: copies share the HTTP connection pool and the token state
// (and so the cached token).
class VelkClient {
 public:
  VelkClient(std::string origin, std::chrono::milliseconds timeout, std::shared_ptr<PlatformHttp> http,
             std::shared_ptr<TokenState> token_state);

  // The configured origin: scheme "://" host, and ":" port when not the
  // scheme's default; no path and no trailing slash.
  const std::string& origin() const { return origin_; }
  // The time-out of every HTTP request of the client.
  std::chrono::milliseconds timeout() const { return timeout_; }
  PlatformHttp& http() const { return *http_; }
  TokenState& token_state() const { return *token_state_; }

 private:
  friend runtime::Task<VelkClient> client_on_behalf_of(const VelkClient& actor, net::SensitiveText subject_token,
                                                       TokenAudience audience);

  std::string origin_;
  std::chrono::milliseconds timeout_;
  std::shared_ptr<PlatformHttp> http_;
  std::shared_ptr<TokenState> token_state_;
};

// Builds a client from its configuration: the credential chain, the token
// state (its token endpoint on the same origin) and the HTTP client. Throws
// ClientError (Transport "http" when another TLS provider than OpenSSL was
// installed first). Sends nothing and starts no thread. `transport_options`
// names the certificate authorities to trust in place of the system's.
VelkClient build_client(ClientConfig config, net::HttpClientOptions transport_options = {});

// A client acting for the holder of the subject token, with the actor's
// credential as actor (OAuth 2.0 token exchange): its own token state and
// cache, the actor's origin, time-out, token endpoint and connection pool.
// Exchanges once before returning, so a refusal surfaces here; throws the
// platform error (a ClientError is converted).
runtime::Task<VelkClient> client_on_behalf_of(const VelkClient& actor, net::SensitiveText subject_token,
                                              TokenAudience audience);

}  // namespace velk::client
