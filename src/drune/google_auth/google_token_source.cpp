#include "drune/google_auth/google_token_source.hpp"

#include <openssl/crypto.h>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "drune/google_auth/token_json.hpp"
#include "drune/providers/provider_error.hpp"
#include "drune/providers/provider_http_client.hpp"

namespace velk::drune {
namespace {

// Lifetimes past this are held as this long, so that the expiry instant
// stays on the clock's range.
constexpr std::uint64_t kLongestCachedLifetimeSecs = 100ULL * 365 * 24 * 3600;

std::string token_source_file_text(const std::string& path) {
  try {
    return fs::read_file(path);
  } catch (const fs::FsError& error) {
    throw auth_error("google", error.what());
  }
}

}  // namespace

GoogleTokenSource::GoogleTokenSource(GoogleCredential credential, net::HttpClientOptions transport,
                                     MonotonicNow monotonic_now)
    : credential_(std::move(credential)), http_(std::move(transport)), monotonic_now_(std::move(monotonic_now)) {}

runtime::Task<AccessToken> GoogleTokenSource::renew() {
  if (const auto* json = std::get_if<GoogleCredentialJson>(&credential_)) {
    co_return co_await token_from_adc_json(json->text.view(), http_);
  }
  if (const auto* file = std::get_if<GoogleCredentialFile>(&credential_)) {
    std::string document = token_source_file_text(file->path);
    std::optional<AccessToken> token;
    try {
      token = co_await token_from_adc_json(document, http_);
    } catch (...) {
      wipe_text(document);
      throw;
    }
    wipe_text(document);
    co_return std::move(*token);
  }
  co_return co_await fetch_metadata_token(std::get<GoogleMetadataServer>(credential_).base_url, http_);
}

runtime::Task<AccessToken> GoogleTokenSource::get_access_token() {
  const runtime::AsyncMutex::Guard guard = co_await cache_lock_.lock();
  if (cache_ && cache_->expires_at > monotonic_now_() + kTokenRenewalMargin) {
    co_return AccessToken{cache_->token, cache_->lifetime_secs};
  }
  AccessToken fresh = co_await renew();
  const std::uint64_t held_secs = std::min(fresh.lifetime_secs, kLongestCachedLifetimeSecs);
  const auto expires_at = monotonic_now_() + std::chrono::seconds(static_cast<std::int64_t>(held_secs));
  cache_ = CachedAccessToken{fresh.token, fresh.lifetime_secs, expires_at};
  co_return fresh;
}

runtime::Task<ProviderHeaders> GoogleTokenSource::vertex_auth_headers() {
  const AccessToken access = co_await get_access_token();
  std::string value = "Bearer ";
  value.append(access.token.view());
  const bool valid = is_valid_header_value(value);
  ProviderHeaders headers;
  if (valid) {
    headers.emplace_back("authorization", value, true);
    headers.emplace_back("x-goog-api-client", "drune-providers");
  }
  wipe_text(value);
  if (!valid) throw header_value_error("vertex");
  co_return headers;
}

std::unique_ptr<GoogleTokenSource> new_google_token_source(GoogleCredential credential,
                                                           net::HttpClientOptions transport) {
  if (tls_provider_conflicts()) throw auth_error("google", kTlsProviderConflict);
  return std::make_unique<GoogleTokenSource>(std::move(credential), std::move(transport));
}

}  // namespace velk::drune
