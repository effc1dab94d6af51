#include "client/auth/saved_login_source.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/runtime/runtime.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "base/runtime/task.hpp"
#include "client/auth/oauth_client_flow.hpp"
#include "client/auth/token_endpoint.hpp"
#include "client/home/store_lock.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {
namespace {

ClientError renewal_unusable(std::string reason, std::string detail) {
  return ClientError(ClientError::SavedLoginUnusable{std::move(reason), std::move(detail)});
}

bool renewal_still_fresh(time::UtcInstant expires_at, time::UtcInstant now) {
  const time::UtcInstant renew_from{expires_at.seconds - kSavedLoginRenewalMargin.count(), expires_at.nanos};
  return now < renew_from;
}

}  // namespace

SavedLoginSource::SavedLoginSource(StoreFile store, const SavedLogin& login)
    : store_(std::move(store)),
      origin_(login.origin),
      tenant_key_(login.tenant_key),
      label_("saved-login:" + origin_ + ":" + tenant_key_) {}

RenewedToken SavedLoginSource::fresh_access_token(const OAuthClient& oauth) const {
  const StoreLock lock = lock_config_home_within(store_.dir, oauth.timeout + kStoreLockWaitMargin);
  std::vector<SavedLogin> logins = load_saved_logins(store_);
  const auto entry = std::find_if(logins.begin(), logins.end(), [&](const SavedLogin& login) {
    return login.origin == origin_ && login.tenant_key == tenant_key_;
  });
  if (entry == logins.end()) {
    throw renewal_unusable("logged_out", "the saved login was removed; run `velk auth login`");
  }
  if (renewal_still_fresh(entry->access_expires_at, time::UtcInstant::now())) {
    return RenewedToken{entry->access_token, entry->access_expires_at};
  }
  if (runtime::Runtime::current() != nullptr) {
    throw renewal_unusable("refresh_refused", "saved login renewal needs the client's async runtime");
  }
  TokenResponse reply;
  try {
    reply = runtime::block_on(runtime::shared_runtime(), request_refresh_grant(oauth, entry->refresh_token.view()));
  } catch (const spec::VelkError& refusal) {
    throw renewal_unusable("refresh_refused", "the server refused to renew the saved login (" +
                                                  std::string(spec::error_code_str(refusal)) +
                                                  "); run `velk auth login`");
  }
  if (!reply.refresh_token) {
    throw renewal_unusable("refresh_refused", "the server renewed the saved login without a refresh token");
  }
  entry->refresh_token = std::move(*reply.refresh_token);
  entry->access_token = reply.access_token;
  entry->access_expires_at = expiry_from_expires_in(reply.expires_in, time::UtcInstant::now());
  write_saved_logins(store_, logins);
  return RenewedToken{std::move(reply.access_token), entry->access_expires_at};
}

}  // namespace velk::client
