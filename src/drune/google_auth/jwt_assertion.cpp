#include "drune/google_auth/jwt_assertion.hpp"

#include <optional>
#include <vector>

#include "base/crypto/crypto_error.hpp"
#include "base/crypto/rsa_signature.hpp"
#include "base/json/json_writer.hpp"
#include "base/text/base64.hpp"
#include "drune/providers/provider_error.hpp"

namespace velk::drune {
namespace {

std::string jwt_encoded(std::string_view bytes) {
  return text::base64_encode(bytes, text::Base64Alphabet::kUrlSafe, text::Base64Padding::kUnpadded);
}

long long jwt_epoch_seconds(std::chrono::system_clock::time_point now) {
  const auto since_epoch = now.time_since_epoch();
  if (since_epoch < std::chrono::system_clock::duration::zero()) {
    const auto before = std::chrono::duration_cast<std::chrono::duration<double>>(-since_epoch);
    throw auth_error("google", "system clock is before Unix epoch: the clock reads " + std::to_string(before.count()) +
                                   "s before it");
  }
  return std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
}

std::string jwt_claims(std::string_view client_email, std::string_view token_uri, long long issued_at) {
  std::string claims = "{\"iss\":";
  json::append_json_string(claims, client_email);
  claims += ",\"scope\":";
  json::append_json_string(claims, kGoogleCloudPlatformScope);
  claims += ",\"aud\":";
  json::append_json_string(claims, token_uri);
  claims += ",\"iat\":" + std::to_string(issued_at);
  claims += ",\"exp\":" + std::to_string(issued_at + kJwtAssertionLifetimeSecs) + "}";
  return claims;
}

}  // namespace

std::string sign_jwt_assertion(std::string_view client_email, std::string_view token_uri, std::string_view private_key,
                               std::chrono::system_clock::time_point now) {
  const long long issued_at = jwt_epoch_seconds(now);
  std::optional<crypto::RsaKey> key;
  try {
    key.emplace(crypto::RsaKey::from_pem(private_key));
  } catch (const crypto::CryptoError& error) {
    throw auth_error("google", std::string("invalid private_key in ADC JSON: ") + error.what());
  }
  std::string assertion = jwt_encoded(R"({"typ":"JWT","alg":"RS256"})");
  assertion += '.';
  assertion += jwt_encoded(jwt_claims(client_email, token_uri, issued_at));
  std::vector<std::uint8_t> signature;
  try {
    signature = key->sign_rs256(assertion);
  } catch (const crypto::CryptoError& error) {
    throw auth_error("google", std::string("JWT signing failed: ") + error.what());
  }
  assertion += '.';
  assertion += text::base64_encode(signature, text::Base64Alphabet::kUrlSafe, text::Base64Padding::kUnpadded);
  return assertion;
}

}  // namespace velk::drune
