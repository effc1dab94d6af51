#include "drune/google_auth/token_uri.hpp"

#include <string>

#include "drune/providers/provider_error.hpp"
#include "net/http/url_parts.hpp"

namespace velk::drune {

void validate_token_uri(std::string_view token_uri) {
  const auto parts = net::parse_absolute_url(token_uri);
  if (!parts) throw auth_error("google", "token_uri is not a valid URL");
  if (parts->scheme != "https") throw auth_error("google", "token_uri must use https scheme");
  std::string host = parts->host;
  for (char& c : host) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (host == kGoogleOAuthTokenHost || host == kGoogleAccountsHost) return;
  throw auth_error("google", "token_uri hostname '" + host + "' is not allowed; permitted: " +
                                 std::string(kGoogleOAuthTokenHost) + ", " + std::string(kGoogleAccountsHost));
}

}  // namespace velk::drune
