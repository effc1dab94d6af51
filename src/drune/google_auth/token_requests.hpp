#pragma once

// The two token requests of a Google token source: the JWT-bearer grant of a
// service account at its token endpoint, and the compute metadata server's
// token of the machine's default service account. Neither is retried.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/runtime/task.hpp"
#include "net/http/sensitive_text.hpp"
#include "net/http/shared_http_client.hpp"

namespace velk::drune {

// An access token and the lifetime in seconds that came with it.
struct AccessToken {
  net::SensitiveText token;
  std::uint64_t lifetime_secs = 0;
};

// The lifetime of a token whose answer names none.
inline constexpr std::uint64_t kDefaultTokenLifetimeSecs = 3600;

inline constexpr std::string_view kMetadataTokenPath = "/computeMetadata/v1/instance/service-accounts/default/token";

// The HTTP client of one token source, used for its token requests alone:
// no user agent, no default headers, no retries. It sends through the
// process's HTTP client for `options`, taken when first used, so creating a
// source starts no thread. `options` is where tests name the certificate
// authority of their loopback peers and send Google's hosts to them; the
// system's trust store is used otherwise.
class GoogleAuthHttpClient {
 public:
  explicit GoogleAuthHttpClient(net::HttpClientOptions options) : transport_(std::move(options)) {}

  // One exchange; a transport failure is thrown as map_transport_error
  // "google" gives it, a client that cannot start as Decode "google".
  runtime::Task<net::HttpResponse> send(net::HttpRequest request);

 private:
  net::HttpClient& transport();

  net::SharedHttpClient transport_;
};

// The token of a reply of the token endpoint or the metadata server: Status
// "google" (with the reply's text, no retry delay) for a status outside 200
// to 299, Decode "google" for a body that is not a token record or has no
// "access_token"; the lifetime is "expires_in", else 3600. The reply's body
// is overwritten with zeros.
AccessToken read_token_response(net::HttpResponse& response);

// The token of a credential JSON document: its "access_token" as it stands
// (no request made), else the JWT-bearer grant of its service account
// ("token_uri", "client_email" and "private_key", checked in that order),
// posted to "token_uri". Failures are ProviderError naming "google" (see
// google_token_source.hpp). The document must outlive the operation.
runtime::Task<AccessToken> token_from_adc_json(std::string_view document, GoogleAuthHttpClient& http);

// The metadata server's token: GET base URL + the token path, with
// "metadata-flavor: Google".
runtime::Task<AccessToken> fetch_metadata_token(std::string base_url, GoogleAuthHttpClient& http);

}  // namespace velk::drune
