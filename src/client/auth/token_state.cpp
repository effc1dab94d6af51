#include "client/auth/token_state.hpp"

#include <utility>

#include "base/runtime/blocking_call.hpp"
#include "client/error/client_error.hpp"
#include "client/home/credentials_file.hpp"
#include "client/home/store_checks.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::client {

bool token_expires_soon(const CachedToken& token, time::UtcInstant now) {
  const time::UtcInstant reuse_until{token.expires_at.seconds - kTokenReuseMargin.count(), token.expires_at.nanos};
  return now >= reuse_until;
}

std::optional<CachedToken> read_default_profile_seed(const StoreFile& credentials_file, std::string_view api_key) {
  std::optional<std::string> text;
  try {
    text = read_store_file(credentials_file);
  } catch (const ClientError&) {
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  const std::optional<DefaultProfileFile> file = read_default_profile_file(*text);
  if (!file || !file->default_profile) return std::nullopt;
  const DefaultProfile& profile = *file->default_profile;
  if (!profile.api_key || profile.api_key->view() != api_key) return std::nullopt;
  if (!profile.access_token || !profile.access_expires_at) return std::nullopt;
  CachedToken seed{*profile.access_token, *profile.access_expires_at};
  if (token_expires_soon(seed, time::UtcInstant::now())) return std::nullopt;
  return seed;
}

TokenState::TokenState(OAuthClient oauth, TokenCredential credential, std::chrono::milliseconds request_timeout,
                       std::optional<StoreFile> credentials_file, std::optional<CachedToken> seed)
    : oauth_(std::move(oauth)),
      credential_(std::move(credential)),
      request_timeout_(request_timeout),
      credentials_file_(std::move(credentials_file)),
      cached_(std::move(seed)) {}

runtime::Task<net::SensitiveText> current_access_token(TokenState& state) { return state.obtain(true); }

runtime::Task<net::SensitiveText> refresh_access_token(TokenState& state) { return state.obtain(false); }

runtime::Task<net::SensitiveText> TokenState::obtain(bool reuse_cached) {
  if (const auto* ready = std::get_if<AccessTokenCredential>(&credential_)) co_return ready->token;
  const runtime::AsyncMutex::Guard held = co_await lock_.lock();
  if (reuse_cached && cached_ && !token_expires_soon(*cached_, time::UtcInstant::now())) co_return cached_->token;
  // The caller of a refresh had its cached token refused by the server: when
  // no replacement comes, that token goes too.
  try {
    co_return co_await mint();
  } catch (const ClientError&) {
    if (!reuse_cached) cached_.reset();
    throw;
  } catch (const spec::VelkError&) {
    if (!reuse_cached) cached_.reset();
    throw;
  }
}

runtime::Task<net::SensitiveText> TokenState::mint() {
  if (const auto* key = std::get_if<ApiKeyCredential>(&credential_)) co_return co_await mint_api_key_token(*key);
  if (const auto* login = std::get_if<SavedLoginCredential>(&credential_)) {
    co_return co_await mint_saved_login_token(*login);
  }
  IssuedAccessToken issued;
  if (const auto* workload = std::get_if<WorkloadTokenCredential>(&credential_)) {
    issued = co_await mint_workload_token(*workload);
  } else {
    issued = co_await mint_on_behalf_of_token(std::get<OnBehalfOfCredential>(credential_));
  }
  co_return store_cached_token(CachedToken{std::move(issued.access_token), issued.expires_at});
}

runtime::Task<net::SensitiveText> TokenState::mint_api_key_token(const ApiKeyCredential& key) {
  IssuedAccessToken issued = co_await request_access_token(
      oauth_,
      TokenExchangeGrant{key.key.view(), TokenTypeIdentifier::ApiKey, std::nullopt, std::nullopt, std::nullopt});
  if (credentials_file_) {
    // The on-disk cache is a convenience: a profile that cannot be written
    // leaves the minted token usable.
    auto store_in_profile = [file = *credentials_file_, api_key = key.key, token = issued.access_token,
                             expires_at = issued.expires_at] {
      store_default_access_token(file, api_key.view(), token.view(), expires_at);
    };
    try {
      co_await runtime::blocking_call(std::move(store_in_profile));
    } catch (const ClientError&) {
    }
  }
  co_return store_cached_token(CachedToken{std::move(issued.access_token), issued.expires_at});
}

runtime::Task<net::SensitiveText> TokenState::mint_saved_login_token(const SavedLoginCredential& login) {
  const runtime::AsyncMutex::Guard held = co_await renewal_lock_.lock();
  if (!renewal_) renewal_ = RenewalTask::start(login.source, oauth_);
  const std::shared_ptr<RenewalTask> renewal = renewal_;
  RenewalTask::Outcome outcome = co_await renewal->outcome();
  renewal_.reset();
  if (outcome.failure) std::rethrow_exception(outcome.failure);
  co_return store_cached_token(CachedToken{std::move(outcome.renewed->access_token), outcome.renewed->expires_at});
}

runtime::Task<IssuedAccessToken> TokenState::mint_workload_token(const WorkloadTokenCredential& workload) {
  try {
    spec::is_valid_tenant_slug(workload.tenant);
  } catch (const spec::IdentifierError& error) {
    throw config_invalid("tenant", std::string("invalid workload tenant slug: ") + error.what());
  }
  co_return co_await request_access_token(oauth_, JwtBearerGrant{workload.token.view(), workload.tenant});
}

runtime::Task<IssuedAccessToken> TokenState::mint_on_behalf_of_token(const OnBehalfOfCredential& delegated) {
  const net::SensitiveText actor_token = co_await current_access_token(*delegated.actor);
  co_return co_await request_access_token(
      oauth_, TokenExchangeGrant{delegated.subject_token.view(), TokenTypeIdentifier::AccessToken, actor_token.view(),
                                 TokenTypeIdentifier::AccessToken, delegated.audience});
}

net::SensitiveText TokenState::store_cached_token(CachedToken token) {
  cached_ = std::move(token);
  return cached_->token;
}

}  // namespace velk::client
