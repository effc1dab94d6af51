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
#include "client/auth/renewal_task.hpp"
#include "client/auth/saved_login_source.hpp"
#include "client/auth/token_endpoint.hpp"
#include "client/auth/token_grant.hpp"
#include "client/home/store_file.hpp"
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
// A saved login of the command line, renewed through credentials.toml.
struct SavedLoginCredential {
  std::shared_ptr<const SavedLoginSource> source;
};
// Acting for the holder of a subject token, with another client's
// credential as the actor.
struct OnBehalfOfCredential {
  net::SensitiveText subject_token;
  std::shared_ptr<TokenState> actor;
  TokenAudience audience = TokenAudience::Gandrel;
};

using TokenCredential = std::variant<AccessTokenCredential, ApiKeyCredential, WorkloadTokenCredential,
                                     SavedLoginCredential, OnBehalfOfCredential>;

struct CachedToken {
  net::SensitiveText token;
  time::UtcInstant expires_at;
};

// How long before its expiry a cached token stops being reused.
inline constexpr std::chrono::seconds kTokenReuseMargin{30};

// Whether the token is no longer fresh at `now`: true from 30 seconds before
// its expiry on.
bool token_expires_soon(const CachedToken& token, time::UtcInstant now);

// The token of credentials.toml's default profile minted from this very
// API key, while it is fresh; nothing otherwise, also when the file is
// missing, unsafe or unreadable.
std::optional<CachedToken> read_default_profile_seed(const StoreFile& credentials_file, std::string_view api_key);

class TokenState {
 public:
  // With a credentials file (the on-disk token cache), each token minted
  // from an API key is also written into the file's default profile when
  // the profile holds that key; `seed` is the cache's first entry.
  TokenState(OAuthClient oauth, TokenCredential credential, std::chrono::milliseconds request_timeout,
             std::optional<StoreFile> credentials_file = std::nullopt, std::optional<CachedToken> seed = std::nullopt);
  TokenState(const TokenState&) = delete;
  TokenState& operator=(const TokenState&) = delete;

  const OAuthClient& oauth() const { return oauth_; }
  // The credential tokens are minted from (the gandrel client keys its
  // producers by a digest of it).
  const TokenCredential& credential() const { return credential_; }
  std::chrono::milliseconds request_timeout() const { return request_timeout_; }

 private:
  friend runtime::Task<net::SensitiveText> current_access_token(TokenState& state);
  friend runtime::Task<net::SensitiveText> refresh_access_token(TokenState& state);
  runtime::Task<net::SensitiveText> obtain(bool reuse_cached);
  // Each mints one token and caches it; the lock is held.
  runtime::Task<net::SensitiveText> mint();
  runtime::Task<net::SensitiveText> mint_api_key_token(const ApiKeyCredential& key);
  runtime::Task<net::SensitiveText> mint_saved_login_token(const SavedLoginCredential& login);
  runtime::Task<IssuedAccessToken> mint_workload_token(const WorkloadTokenCredential& workload);
  runtime::Task<IssuedAccessToken> mint_on_behalf_of_token(const OnBehalfOfCredential& delegated);
  net::SensitiveText store_cached_token(CachedToken token);

  OAuthClient oauth_;
  TokenCredential credential_;
  std::chrono::milliseconds request_timeout_;
  std::optional<StoreFile> credentials_file_;
  // Held over the whole of a mint: callers that need a token at the same
  // time cause one mint and then reuse it, served in arrival order.
  runtime::AsyncMutex lock_;
  std::optional<CachedToken> cached_;
  // Taken inside lock_: the saved login's renewal that no caller has
  // collected yet. A caller that stops waiting leaves it here, and the next
  // mint waits for that same renewal instead of starting another.
  runtime::AsyncMutex renewal_lock_;
  std::shared_ptr<RenewalTask> renewal_;
};

// The token to send now: a ready access token as it is; otherwise the cached
// token while it is fresh, else a new one minted and cached. The caller owns
// the copy it gets. Throws ClientError, or the platform error of the token
// endpoint's refusal; a failed mint leaves the cache as it was.
runtime::Task<net::SensitiveText> current_access_token(TokenState& state);

// After the server refused a token: mints a replacement whatever the cache
// holds and caches it (a ready access token comes back unchanged). When the
// replacement cannot be had, the refused token is dropped from the cache, so
// the next call mints again instead of sending it.
runtime::Task<net::SensitiveText> refresh_access_token(TokenState& state);

}  // namespace velk::client
