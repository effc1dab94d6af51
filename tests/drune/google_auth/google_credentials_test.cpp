// Google credential documents, token replies, token URIs and the signed
// assertion of a service account, without any network.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "base/text/base64.hpp"
#include "drune/google_auth/google_auth_fixtures.hpp"
#include "drune/google_auth/jwt_assertion.hpp"
#include "drune/google_auth/token_json.hpp"
#include "drune/google_auth/token_requests.hpp"
#include "drune/google_auth/token_uri.hpp"

namespace velk::drune {
namespace {

using google_auth_test::key_file;
using google_auth_test::provider_failure;

std::string credentials_decoded(std::string_view segment) {
  const std::vector<std::uint8_t> bytes =
      text::base64_decode(segment, text::Base64Alphabet::kUrlSafe, text::Base64Padding::kUnpadded);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> credentials_segments(const std::string& assertion) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  for (std::size_t dot = assertion.find('.'); dot != std::string::npos; dot = assertion.find('.', start)) {
    segments.push_back(assertion.substr(start, dot - start));
    start = dot + 1;
  }
  segments.push_back(assertion.substr(start));
  return segments;
}

AccessToken credentials_token_of(std::string_view document) {
  GoogleAuthHttpClient http({});
  return runtime::block_on(runtime::shared_runtime(), token_from_adc_json(document, http));
}

std::string credentials_failure_of(std::string_view document) {
  return provider_failure([&] { credentials_token_of(document); }).what();
}

TEST(GoogleCredentials, TokenRecordReading) {
  const TokenJson full = read_token_json(
      R"({"private_key":"k","token_uri":"u","client_email":"e","expires_in":7,"access_token":"t","type":"x"})");
  EXPECT_EQ(full.access_token, "t");
  EXPECT_EQ(full.expires_in, 7u);
  EXPECT_EQ(full.client_email, "e");
  EXPECT_EQ(full.token_uri, "u");
  EXPECT_EQ(full.private_key, "k");
  EXPECT_EQ(read_token_json(R"(["t",null,null,"u",null])").token_uri, "u");
  EXPECT_EQ(read_token_json(R"({"access_token":null})").access_token, std::nullopt);

  const std::vector<std::pair<std::string, std::string>> failures = {
      {R"({"access_token":"a","access_token":"b"})", "duplicate field `access_token` at line 1 column 34"},
      {R"({"expires_in":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 16"},
      {R"({"expires_in":1.5})", "invalid type: floating point `1.5`, expected u64 at line 1 column 17"},
      {R"({"expires_in":"60"})", "invalid type: string \"60\", expected u64 at line 1 column 18"},
      {R"(["t",1])", "invalid length 2, expected struct TokenJson with 5 elements at line 1 column 7"},
      {R"("t")", "invalid type: string \"t\", expected struct TokenJson at line 1 column 3"},
      {R"({} x)", "trailing characters at line 1 column 4"},
  };
  for (const auto& [text, message] : failures) {
    try {
      read_token_json(text);
      ADD_FAILURE() << text << " was read";
    } catch (const ReadError& error) {
      EXPECT_EQ(std::string(error.what()), message) << text;
    }
  }
}

TEST(GoogleCredentials, TokenUriMustBeHttpsToAGoogleTokenHost) {
  for (const char* accepted : {"https://oauth2.googleapis.com/token", "https://accounts.google.com/o/oauth2/token",
                               "HTTPS://OAuth2.GoogleAPIs.com/token", "https://oauth2.googleapis.com:8443/other?x=1",
                               "https://user@accounts.google.com"}) {
    EXPECT_NO_THROW(validate_token_uri(accepted)) << accepted;
  }
  const std::string permitted = "; permitted: oauth2.googleapis.com, accounts.google.com";
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"not a url", "token_uri is not a valid URL"},
      {"/token", "token_uri is not a valid URL"},
      {"http://oauth2.googleapis.com/token", "token_uri must use https scheme"},
      {"https://evil.example/token", "token_uri hostname 'evil.example' is not allowed" + permitted},
      {"https://127.0.0.1/token", "token_uri hostname '127.0.0.1' is not allowed" + permitted},
      {"https://oauth2.googleapis.com.evil.example/",
       "token_uri hostname 'oauth2.googleapis.com.evil.example' is not allowed" + permitted},
  };
  for (const auto& [uri, message] : refused) {
    const ProviderError error = provider_failure([&, &uri = uri] { validate_token_uri(uri); });
    EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::Auth{"google", message})) << uri;
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_401_AUTH");
  }
}

TEST(GoogleCredentials, AssertionLayout) {
  const auto now = std::chrono::system_clock::from_time_t(1'700'000'000) + std::chrono::milliseconds(900);
  const std::string assertion = sign_jwt_assertion("a\"b@example.com", "https://oauth2.googleapis.com/token",
                                                   key_file("service_account_key.pem"), now);
  const std::vector<std::string> segments = credentials_segments(assertion);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(credentials_decoded(segments[0]), R"({"typ":"JWT","alg":"RS256"})");
  EXPECT_EQ(credentials_decoded(segments[1]),
            R"({"iss":"a\"b@example.com","scope":"https://www.googleapis.com/auth/cloud-platform",)"
            R"("aud":"https://oauth2.googleapis.com/token","iat":1700000000,"exp":1700003600})");
  // A 2048-bit key signs 256 bytes.
  EXPECT_EQ(credentials_decoded(segments[2]).size(), 256u);
  EXPECT_EQ(assertion.find('='), std::string::npos);
}

TEST(GoogleCredentials, KeyForms) {
  const auto now = std::chrono::system_clock::now();
  for (const char* signing : {"service_account_key.pem", "service_account_key_pkcs1.pem"}) {
    EXPECT_NO_THROW(sign_jwt_assertion("e", "u", key_file(signing), now)) << signing;
  }
  for (const char* public_only :
       {"service_account_public.pem", "service_account_public_pkcs1.pem", "service_account_cert.pem"}) {
    const std::string message =
        provider_failure([&] { sign_jwt_assertion("e", "u", key_file(public_only), now); }).what();
    EXPECT_TRUE(message.starts_with("google authentication failed: JWT signing failed: "))
        << public_only << ": " << message;
  }
  const std::string ec_header = "-----BEGIN EC PRIVATE KEY-----\nAAAA\n-----END EC PRIVATE KEY-----\n";
  for (const std::string& unreadable :
       {key_file("other_algorithm_key.pem"), std::string("not a key"), ec_header,
        std::string("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n")}) {
    const std::string message = provider_failure([&] { sign_jwt_assertion("e", "u", unreadable, now); }).what();
    EXPECT_TRUE(message.starts_with("google authentication failed: invalid private_key in ADC JSON: ")) << message;
  }
  const auto before_epoch = std::chrono::system_clock::from_time_t(0) - std::chrono::seconds(5);
  const std::string message =
      provider_failure([&] { sign_jwt_assertion("e", "u", key_file("service_account_key.pem"), before_epoch); }).what();
  EXPECT_TRUE(message.starts_with("google authentication failed: system clock is before Unix epoch: ")) << message;
}

TEST(GoogleCredentials, ADocumentWithATokenIsUsedAsItStands) {
  const AccessToken ready = credentials_token_of(
      R"({"access_token":"ya29.ready","expires_in":120,"token_uri":"http://not-checked","client_email":"x"})");
  EXPECT_EQ(ready.token.view(), "ya29.ready");
  EXPECT_EQ(ready.lifetime_secs, 120u);
  EXPECT_EQ(credentials_token_of(R"({"access_token":"t"})").lifetime_secs, 3600u);
}

TEST(GoogleCredentials, DocumentChecksInOrder) {
  const std::string prefix = "google authentication failed: ";
  // An authorised-user credential holds a refresh token alone.
  EXPECT_EQ(credentials_failure_of(R"({"type":"authorized_user","refresh_token":"r","client_id":"c"})"),
            prefix + "ADC JSON did not contain access_token or token_uri");
  EXPECT_EQ(credentials_failure_of(R"({"token_uri":"http://oauth2.googleapis.com/token"})"),
            prefix + "token_uri must use https scheme");
  EXPECT_EQ(credentials_failure_of(R"({"token_uri":"https://oauth2.googleapis.com/token","private_key":"k"})"),
            prefix + "ADC JSON service account must include client_email");
  EXPECT_EQ(credentials_failure_of(R"({"token_uri":"https://oauth2.googleapis.com/token","client_email":"e"})"),
            prefix + "ADC JSON service account must include private_key");
  EXPECT_EQ(credentials_failure_of(
                R"({"token_uri":"https://oauth2.googleapis.com/token","client_email":"e","private_key":"k"})")
                .substr(0, prefix.size() + 32),
            prefix + "invalid private_key in ADC JSON:");
  const ProviderError unreadable = provider_failure([] { credentials_token_of("{\"access_token\":"); });
  EXPECT_EQ(unreadable.failure(),
            ProviderError::Failure(ProviderError::Decode{"google", "EOF while parsing a value at line 1 column 16"}));
  EXPECT_EQ(provider_error_code(unreadable), "DRUNE_PROVIDERS_502_DECODE");
}

TEST(GoogleCredentials, TokenReplies) {
  const auto read = [](int status, std::string body) {
    net::HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return read_token_response(response);
  };
  const AccessToken token = read(200, R"({"access_token":"t","expires_in":0,"token_type":"Bearer","scope":"s"})");
  EXPECT_EQ(token.token.view(), "t");
  EXPECT_EQ(token.lifetime_secs, 0u);
  EXPECT_EQ(read(201, R"({"access_token":"t"})").lifetime_secs, 3600u);

  using E = ProviderError;
  EXPECT_EQ(provider_failure([&] { read(404, "no such account\xFF"); }).failure(),
            E::Failure(E::Status{"google", 404, "no such account\xEF\xBF\xBD", std::nullopt}));
  EXPECT_EQ(provider_failure([&] { read(200, "{}"); }).failure(),
            E::Failure(E::Decode{"google", "token response missing access_token"}));
  EXPECT_EQ(provider_failure([&] { read(200, R"({"access_token":"a","access_token":"b"})"); }).failure(),
            E::Failure(E::Decode{"google", "duplicate field `access_token` at line 1 column 34"}));
}

}  // namespace
}  // namespace velk::drune
