#pragma once

// The access token cache of a platform client, shared by all its copies, and
// the minting of tokens from its credential.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/runtime/async_mutex.hpp"
#include "base/runtime/task.hpp"
#include "base/time/utc_instant.hpp"
#include "client/auth/token_endpoint.hpp"
#include "client/auth/token_grant.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

class TokenState;

// A ready access token, sent unchanged and never cached.
struct AccessTokenCredential {
  net::SensitiveText token;
};
// A platform API key, exchanged for access tokens.
struct ApiKeyCredential {
  net::SensitiveText key;
};
// A workload's token, exchanged by the JWT bearer grant for the tenant.
struct WorkloadTokenCredential {
  std::string tenant;
  net::SensitiveText token;
};
// Acting for the holder of a subject token, with another client's
// credential as the actor.
struct OnBehalfOfCredential {
  net::SensitiveText subject_token;
  std::shared_ptr<TokenState> actor;
  TokenAudience audience = TokenAudience::Gandrel;
};

using TokenCredential =
    std::variant<AccessTokenCredential, ApiKeyCredential, WorkloadTokenCredential, OnBehalfOfCredential>;

struct CachedToken {
  net::SensitiveText token;
  time::UtcInstant expires_at;
};

// How long before its expiry a cached token stops being reused.
inline constexpr std::chrono::seconds kTokenReuseMargin{30};

// Whether the token is no longer fresh at `now`: true from 30 seconds before
// its expiry on.
bool token_expires_soon(const CachedToken& token, time::UtcInstant now);

class TokenState {
 public:
  TokenState(OAuthClient oauth, TokenCredential credential, std::chrono::milliseconds request_timeout);
  TokenState(const TokenState&) = delete;
  TokenState& operator=(const TokenState&) = delete;

  const OAuthClient& oauth() const { return oauth_; }
  std::chrono::milliseconds request_timeout() const { return request_timeout_; }

 private:
  friend runtime::Task<net::SensitiveText> current_access_token(TokenState& state);
  friend runtime::Task<net::SensitiveText> refresh_access_token(TokenState& state);
  runtime::Task<net::SensitiveText> obtain(bool reuse_cached);
  runtime::Task<IssuedAccessToken> mint();

  OAuthClient oauth_;
  TokenCredential credential_;
  std::chrono::milliseconds request_timeout_;
  // Held over the whole of a mint: callers that need a token at the same
  // time cause one mint and then reuse it, served in arrival order.
  runtime::AsyncMutex lock_;
  std::optional<CachedToken> cached_;
};

// The token to send now: a ready access token as it is; otherwise the cached
// token while it is fresh, else a new one minted and cached. The caller owns
// the copy it gets. Throws ClientError, or the platform error of the token
// endpoint's refusal.
runtime::Task<net::SensitiveText> current_access_token(TokenState& state);

// After the server refused a token: mints a replacement whatever the cache
// holds and caches it (a ready access token comes back unchanged). A failure
// leaves the cache as it was.
runtime::Task<net::SensitiveText> refresh_access_token(TokenState& state);

}  // namespace velk::client
