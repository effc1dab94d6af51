#pragma once

// The access tokens of one Vertex AI client: taken from its Google
// credential, cached, and renewed one renewal at a time once the cached
// token has 30 seconds or less left.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "base/runtime/async_mutex.hpp"
#include "base/runtime/task.hpp"
#include "drune/google_auth/token_requests.hpp"
#include "drune/providers/client_headers.hpp"
#include "drune/providers/client_settings.hpp"

namespace velk::drune {

// A cached token with less than this left is never handed out.
inline constexpr std::chrono::seconds kTokenRenewalMargin{30};

// The monotonic clock a token source reads; tests put their own in.
using MonotonicNow = std::function<std::chrono::steady_clock::time_point()>;

class GoogleTokenSource {
 public:
  // `transport` as for GoogleAuthHttpClient.
  GoogleTokenSource(GoogleCredential credential, net::HttpClientOptions transport = {},
                    MonotonicNow monotonic_now = std::chrono::steady_clock::now);
  GoogleTokenSource(const GoogleTokenSource&) = delete;
  GoogleTokenSource& operator=(const GoogleTokenSource&) = delete;

  // The cached token when it has more than 30 seconds left, else a new one:
  // from the credential JSON text, from the credential file read anew, or
  // from the metadata server. Renewals are serialised on the cache lock,
  // which callers wait for in arrival order; a failed renewal leaves the
  // cache as it was. Failures are ProviderError naming "google": Decode (a
  // document or reply that is not a token record, a reply without a token),
  // Auth (a file that cannot be read, a credential that names no token and
  // no token URI, a refused token URI, a missing email or key, an unusable
  // key), Status (a token reply outside 2xx), or the transport's failure.
  runtime::Task<AccessToken> get_access_token();

  // "authorization: Bearer <token>" (sensitive) and "x-goog-api-client:
  // drune-providers". A token a header cannot hold fails with Decode
  // "vertex", "failed to parse header value".
  runtime::Task<ProviderHeaders> vertex_auth_headers();

 private:
  struct CachedAccessToken {
    net::SensitiveText token;
    std::uint64_t lifetime_secs = 0;
    std::chrono::steady_clock::time_point expires_at;
  };

  runtime::Task<AccessToken> renew();

  const GoogleCredential credential_;
  GoogleAuthHttpClient http_;
  MonotonicNow monotonic_now_;
  runtime::AsyncMutex cache_lock_;
  std::optional<CachedAccessToken> cache_;  // guarded by cache_lock_
};

// A token source for the credential. Fails with Auth "google" when another
// TLS provider was installed before the HTTP stack's own.
std::unique_ptr<GoogleTokenSource> new_google_token_source(GoogleCredential credential,
                                                           net::HttpClientOptions transport = {});

}  // namespace velk::drune
