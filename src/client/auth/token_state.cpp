#include "client/auth/token_state.hpp"

#include <utility>

#include "client/error/client_error.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::client {

bool token_expires_soon(const CachedToken& token, time::UtcInstant now) {
  const time::UtcInstant reuse_until{token.expires_at.seconds - kTokenReuseMargin.count(), token.expires_at.nanos};
  return now >= reuse_until;
}

TokenState::TokenState(OAuthClient oauth, TokenCredential credential, std::chrono::milliseconds request_timeout)
    : oauth_(std::move(oauth)), credential_(std::move(credential)), request_timeout_(request_timeout) {}

runtime::Task<net::SensitiveText> current_access_token(TokenState& state) { return state.obtain(true); }

runtime::Task<net::SensitiveText> refresh_access_token(TokenState& state) { return state.obtain(false); }

runtime::Task<net::SensitiveText> TokenState::obtain(bool reuse_cached) {
  if (const auto* ready = std::get_if<AccessTokenCredential>(&credential_)) co_return ready->token;
  const runtime::AsyncMutex::Guard held = co_await lock_.lock();
  if (reuse_cached && cached_ && !token_expires_soon(*cached_, time::UtcInstant::now())) co_return cached_->token;
  IssuedAccessToken issued = co_await mint();
  cached_ = CachedToken{std::move(issued.access_token), issued.expires_at};
  co_return cached_->token;
}

runtime::Task<IssuedAccessToken> TokenState::mint() {
  if (const auto* key = std::get_if<ApiKeyCredential>(&credential_)) {
    co_return co_await request_access_token(oauth_, TokenExchangeGrant{key->key.view(), TokenTypeIdentifier::ApiKey,
                                                                       std::nullopt, std::nullopt, std::nullopt});
  }
  if (const auto* workload = std::get_if<WorkloadTokenCredential>(&credential_)) {
    try {
      spec::is_valid_tenant_slug(workload->tenant);
    } catch (const spec::IdentifierError& error) {
      throw config_invalid("tenant", std::string("invalid workload tenant slug: ") + error.what());
    }
    co_return co_await request_access_token(oauth_, JwtBearerGrant{workload->token.view(), workload->tenant});
  }
  const auto& delegated = std::get<OnBehalfOfCredential>(credential_);
  const net::SensitiveText actor_token = co_await current_access_token(*delegated.actor);
  co_return co_await request_access_token(
      oauth_, TokenExchangeGrant{delegated.subject_token.view(), TokenTypeIdentifier::AccessToken, actor_token.view(),
                                 TokenTypeIdentifier::AccessToken, delegated.audience});
}

}  // namespace velk::client
