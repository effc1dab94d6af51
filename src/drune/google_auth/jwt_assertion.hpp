#pragma once

// The signed assertion of the JWT-bearer grant (RFC 7523) a service account
// trades for an access token.

#include <chrono>
#include <string>
#include <string_view>

namespace velk::drune {

inline constexpr std::string_view kGoogleCloudPlatformScope = "https://www.googleapis.com/auth/cloud-platform";
inline constexpr long long kJwtAssertionLifetimeSecs = 3600;

// The compact JWT: the header {"typ":"JWT","alg":"RS256"} and the claims
// "iss" (the email), "scope" (cloud-platform), "aud" (the token URI as
// written), "iat" (`now` in whole seconds since the Unix epoch) and "exp"
// ("iat" plus 3600), each as compact JSON in unpadded URL-safe base64, then
// the RS256 signature over them made with the PEM key. Throws ProviderError
// Auth "google": "system clock is before Unix epoch: ...", "invalid
// private_key in ADC JSON: ..." (no RSA key in the text), "JWT signing
// failed: ..." (a public key or a certificate included).
std::string sign_jwt_assertion(std::string_view client_email, std::string_view token_uri, std::string_view private_key,
                               std::chrono::system_clock::time_point now);

}  // namespace velk::drune
