#pragma once

// Where a service account's token may be requested: only over https, and only
// from Google's two token hosts, so that a credential document cannot send a
// signed assertion anywhere else.

#include <string_view>

namespace velk::drune {

inline constexpr std::string_view kGoogleOAuthTokenHost = "oauth2.googleapis.com";
inline constexpr std::string_view kGoogleAccountsHost = "accounts.google.com";

// Throws ProviderError Auth "google": "token_uri is not a valid URL",
// "token_uri must use https scheme", or "token_uri hostname '<host>' is not
// allowed; permitted: <the two hosts>". Scheme and host are compared in lower
// case; port, user information, path and query are not looked at.
void validate_token_uri(std::string_view token_uri);

}  // namespace velk::drune
