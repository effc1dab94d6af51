#pragma once

// The renewable credential of a saved login: credentials.toml holds its
// tokens, and each request for a token reads them again under the store
// lock, so that the processes sharing a configuration home renew a login once
// and all use the result.

#include <chrono>
#include <memory>
#include <string>

#include "base/time/utc_instant.hpp"
#include "client/auth/oauth_exchange.hpp"
#include "client/home/saved_logins.hpp"
#include "client/home/store_file.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

struct RenewedToken {
  net::SensitiveText access_token;
  time::UtcInstant expires_at;
};

// A stored access token is reused while more than this is left of it.
inline constexpr std::chrono::seconds kSavedLoginRenewalMargin{60};
// How much longer than one token request the store lock is waited for:
// whoever holds it renews within the HTTP time-out.
inline constexpr std::chrono::milliseconds kStoreLockWaitMargin{5'000};

class SavedLoginSource {
 public:
  // The login is found again by its origin and tenant key, compared byte for
  // byte; the tokens it held now are not kept.
  SavedLoginSource(StoreFile store, const SavedLogin& login);

  // "saved-login:" origin ":" tenant key.
  const std::string& label() const { return label_; }

  // Under the store lock (waited for at most the OAuth time-out plus
  // kStoreLockWaitMargin): the stored access token while it is fresh by
  // kSavedLoginRenewalMargin, else the login renewed with its refresh token
  // through `oauth` and written back in place. Blocks its thread: call it on
  // a blocking worker, never on a worker of the runtime. Throws ClientError:
  // SavedLoginUnusable "logged_out" when the login is gone, "refresh_refused"
  // when the server refuses the renewal or renews without a refresh token;
  // the store's and the exchange's failures as they come.
  RenewedToken fresh_access_token(const OAuthClient& oauth) const;

 private:
  StoreFile store_;
  std::string origin_;
  std::string tenant_key_;
  std::string label_;
};

}  // namespace velk::client
