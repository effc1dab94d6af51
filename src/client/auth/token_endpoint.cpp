#include "client/auth/token_endpoint.hpp"

#include <openssl/crypto.h>

#include <utility>

#include "base/failure/read_error.hpp"
#include "base/time/civil_date.hpp"
#include "client/auth/oauth_error_reply.hpp"
#include "client/error/client_error.hpp"

namespace velk::client {
namespace {

// Overwrites a text that held secrets with zeros.
void token_wipe_text(std::string& text) {
  OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

// Seconds beyond which the count of milliseconds leaves a signed 64-bit integer.
constexpr std::uint64_t kLongestTokenLifetime = 9'223'372'036'854'775;

}  // namespace

runtime::Task<TokenResponse> request_token(const OAuthClient& client, std::string_view path, TokenGrant grant) {
  std::string form = token_form_body(grant);
  net::HttpResponse response = co_await send_oauth_request(client, path, std::move(form));
  if (response.status < 200 || response.status > 299) {
    throw_oauth_refusal(response.body);
  }
  std::optional<TokenResponse> decoded;
  std::string failure;
  try {
    decoded = record::read_from_text<TokenResponse>(response.body);
  } catch (const ReadError& error) {
    failure = error.what();
  }
  token_wipe_text(response.body);
  if (!decoded) throw http_transport_failure("the auth response does not decode: " + failure);
  co_return std::move(*decoded);
}

runtime::Task<IssuedAccessToken> request_access_token(const OAuthClient& client, TokenGrant grant) {
  TokenResponse response = co_await request_token(client, kTokenEndpointPath, grant);
  co_return IssuedAccessToken{std::move(response.access_token),
                              expiry_from_expires_in(response.expires_in, time::UtcInstant::now()),
                              response.issued_token_type};
}

runtime::Task<TokenResponse> request_platform_token(const OAuthClient& client, std::string_view platform_credential) {
  co_return co_await request_token(
      client, kPlatformTokenEndpointPath,
      TokenExchangeGrant{platform_credential, TokenTypeIdentifier::ApiKey, std::nullopt, std::nullopt, std::nullopt});
}

time::UtcInstant latest_token_expiry() {
  const std::int64_t last_day = time::days_from_civil(time::CivilDate{262'142, 12, 31});
  return time::UtcInstant{last_day * time::kSecondsPerDay + (time::kSecondsPerDay - 1), 999'999'999};
}

time::UtcInstant expiry_from_expires_in(std::uint64_t seconds, time::UtcInstant now) {
  const time::UtcInstant latest = latest_token_expiry();
  if (seconds > kLongestTokenLifetime) return latest;
  const time::UtcInstant sum{now.seconds + static_cast<std::int64_t>(seconds), now.nanos};
  return sum < latest ? sum : latest;
}

}  // namespace velk::client
