// A token source against loopback peers: Google's token endpoint (which
// checks each signed assertion with PyJWT) and the metadata server. Token
// reuse and renewal run on a clock the test moves.

#include "drune/google_auth/google_token_source.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/runtime/run_capped.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "base/text/base64.hpp"
#include "drune/google_auth/google_auth_fixtures.hpp"
#include "support/fake_server.hpp"
#include "support/scratch_directory.hpp"

namespace velk::drune {
namespace {

using namespace std::chrono_literals;
using google_auth_test::provider_failure;
using google_auth_test::service_account_document;

Json token_source_replies(std::initializer_list<Json> list) {
  Json all = Json::array();
  for (const Json& reply : list) all.push_back(reply);
  return all;
}

std::string token_source_body(const Json& request) {
  const std::vector<std::uint8_t> bytes = text::base64_decode(request.at("body_b64").get<std::string>());
  return std::string(bytes.begin(), bytes.end());
}

std::string token_source_header(const Json& request, std::string_view name) {
  for (const Json& pair : request.at("headers")) {
    if (pair[0].get<std::string>() == name) return pair[1].get<std::string>();
  }
  return "<none>";
}

class GoogleTokenSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    velk::testing::FakeServer::Options token_options;
    token_options.dialect = "google_token";
    token_options.cert_host = "oauth2.googleapis.com";
    token_endpoint_ = new velk::testing::FakeServer(token_options);
    velk::testing::FakeServer::Options metadata_options;
    metadata_options.dialect = "google_metadata";
    metadata_options.plain = true;
    metadata_server_ = new velk::testing::FakeServer(metadata_options);
  }
  static void TearDownTestSuite() {
    delete token_endpoint_;
    delete metadata_server_;
  }
  void SetUp() override {
    token_endpoint_->reset();
    metadata_server_->reset();
  }

  // A source whose requests to Google's token host reach the loopback peer.
  GoogleTokenSource source(GoogleCredential credential) {
    net::HttpClientOptions transport;
    transport.ca_file = token_endpoint_->ca_file();
    transport.connect_to = {"oauth2.googleapis.com:443:127.0.0.1:" + std::to_string(token_endpoint_->port())};
    return GoogleTokenSource(std::move(credential), std::move(transport), [this] { return now_; });
  }

  static AccessToken token_of(GoogleTokenSource& source) {
    return runtime::block_on(runtime::shared_runtime(), source.get_access_token());
  }

  std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::time_point(1000h);
  static inline velk::testing::FakeServer* token_endpoint_ = nullptr;
  static inline velk::testing::FakeServer* metadata_server_ = nullptr;
};

TEST_F(GoogleTokenSourceTest, AServiceAccountGrantIsVerifiedByTheTokenEndpoint) {
  GoogleTokenSource tokens = source(GoogleCredentialJson{net::SensitiveText(service_account_document())});
  const AccessToken token = token_of(tokens);
  EXPECT_TRUE(token.token.view().starts_with("ya29.fake-")) << token.token.view();
  EXPECT_EQ(token.lifetime_secs, 3599u);
  const Json requests = token_endpoint_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("method"), "POST");
  EXPECT_EQ(requests[0].at("target"), "/token");
  EXPECT_EQ(token_source_header(requests[0], "content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(token_source_header(requests[0], "authorization"), "<none>");
  EXPECT_EQ(token_source_header(requests[0], "x-goog-api-client"), "<none>");
  EXPECT_EQ(token_source_header(requests[0], "user-agent"), "<none>");
  EXPECT_TRUE(token_source_body(requests[0])
                  .starts_with("grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer&assertion=ey"));
}

TEST_F(GoogleTokenSourceTest, ATokenIsReusedWhileMoreThanThirtySecondsAreLeft) {
  GoogleTokenSource tokens = source(GoogleCredentialJson{net::SensitiveText(service_account_document())});
  const std::string first(token_of(tokens).token.view());
  now_ += 3599s - 31s;
  EXPECT_EQ(token_of(tokens).token.view(), first);
  EXPECT_EQ(token_endpoint_->requests().size(), 1u);
  now_ += 1s;  // exactly 30 seconds left
  const std::string second(token_of(tokens).token.view());
  EXPECT_NE(second, first);
  EXPECT_EQ(token_endpoint_->requests().size(), 2u);
  EXPECT_EQ(token_of(tokens).token.view(), second);
  EXPECT_EQ(token_endpoint_->requests().size(), 2u);
}

TEST_F(GoogleTokenSourceTest, AShortLivedTokenServesOneCall) {
  token_endpoint_->script(
      "POST /token",
      token_source_replies({{{"status", 200}, {"body", R"({"access_token":"brief","expires_in":30})"}}}));
  GoogleTokenSource tokens = source(GoogleCredentialJson{net::SensitiveText(service_account_document())});
  const AccessToken brief = token_of(tokens);
  EXPECT_EQ(brief.token.view(), "brief");
  EXPECT_EQ(brief.lifetime_secs, 30u);
  EXPECT_NE(token_of(tokens).token.view(), "brief");
  EXPECT_EQ(token_endpoint_->requests().size(), 2u);
}

TEST_F(GoogleTokenSourceTest, AFailedRenewalHandsOutNothingAndTheNextCallTriesAgain) {
  GoogleTokenSource tokens = source(GoogleCredentialJson{net::SensitiveText(service_account_document())});
  const std::string first(token_of(tokens).token.view());
  now_ += 3599s;
  token_endpoint_->script("POST /token", token_source_replies({{{"status", 500}, {"body", "down"}}}));
  const ProviderError failure = provider_failure([&] { token_of(tokens); });
  EXPECT_EQ(failure.failure(), ProviderError::Failure(ProviderError::Status{"google", 500, "down", std::nullopt}));
  EXPECT_STREQ(failure.what(), "google answered HTTP 500");
  // Not retried: one grant for the failure.
  EXPECT_EQ(token_endpoint_->requests().size(), 2u);
  EXPECT_NE(token_of(tokens).token.view(), first);
  EXPECT_EQ(token_endpoint_->requests().size(), 3u);
}

TEST_F(GoogleTokenSourceTest, ConcurrentCallersShareOneRenewal) {
  GoogleTokenSource tokens = source(GoogleCredentialJson{net::SensitiveText(service_account_document())});
  std::vector<runtime::Task<AccessToken>> calls;
  for (int i = 0; i < 8; ++i) calls.push_back(tokens.get_access_token());
  const auto results = runtime::block_on(runtime::shared_runtime(), runtime::run_capped(std::move(calls), 8, 30s));
  ASSERT_EQ(results.size(), 8u);
  for (const auto& result : results) {
    ASSERT_EQ(result.outcome, runtime::RunOutcome::Completed);
    EXPECT_EQ(result.value->token.view(), results[0].value->token.view());
  }
  EXPECT_EQ(token_endpoint_->requests().size(), 1u);
}

TEST_F(GoogleTokenSourceTest, ARefusedAssertionIsTheEndpointsStatus) {
  // A document whose key is not the account's: the endpoint refuses the
  // signature.
  Json document = Json::parse(service_account_document());
  document["private_key"] = google_auth_test::key_file("other_rsa_key.pem");
  GoogleTokenSource tokens = source(GoogleCredentialJson{net::SensitiveText(document.dump())});
  const ProviderError failure = provider_failure([&] { token_of(tokens); });
  const auto* status = std::get_if<ProviderError::Status>(&failure.failure());
  ASSERT_NE(status, nullptr) << failure.what();
  EXPECT_EQ(status->status, 400);
  EXPECT_NE(status->body.find("InvalidSignatureError"), std::string::npos) << status->body;
  EXPECT_EQ(provider_error_code(failure), "DRUNE_PROVIDERS_400_BAD_REQUEST");
}

TEST_F(GoogleTokenSourceTest, ACredentialFileIsReadAtEveryRenewal) {
  const velk::testing::ScratchDirectory folder;
  const auto file = folder.write("credentials.json", service_account_document());
  GoogleTokenSource tokens = source(GoogleCredentialFile{file.string()});
  EXPECT_TRUE(token_of(tokens).token.view().starts_with("ya29.fake-"));
  folder.write("credentials.json", R"({"access_token":"from-the-new-file","expires_in":100})");
  EXPECT_TRUE(token_of(tokens).token.view().starts_with("ya29.fake-"));
  now_ += 3599s;
  EXPECT_EQ(token_of(tokens).token.view(), "from-the-new-file");
  now_ += 100s;
  std::filesystem::remove(file);
  EXPECT_EQ(provider_failure([&] { token_of(tokens); }).failure(),
            ProviderError::Failure(ProviderError::Auth{"google", "No such file or directory (os error 2)"}));
  EXPECT_EQ(token_endpoint_->requests().size(), 1u);
}

TEST_F(GoogleTokenSourceTest, TheMetadataServerGivesTheMachinesToken) {
  GoogleTokenSource tokens = source(GoogleMetadataServer{metadata_server_->url("")});
  const AccessToken token = token_of(tokens);
  EXPECT_TRUE(token.token.view().starts_with("metadata-token-")) << token.token.view();
  EXPECT_EQ(token.lifetime_secs, 3599u);
  const Json requests = metadata_server_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("method"), "GET");
  EXPECT_EQ(requests[0].at("target"), "/computeMetadata/v1/instance/service-accounts/default/token");
  EXPECT_EQ(token_source_header(requests[0], "metadata-flavor"), "Google");
  EXPECT_EQ(token_source_body(requests[0]), "");

  now_ += 3599s;
  metadata_server_->script("GET /computeMetadata/v1/instance/service-accounts/default/token",
                           token_source_replies({{{"status", 404}, {"body", "no service account"}}}));
  EXPECT_EQ(provider_failure([&] { token_of(tokens); }).failure(),
            ProviderError::Failure(ProviderError::Status{"google", 404, "no service account", std::nullopt}));
}

TEST_F(GoogleTokenSourceTest, TransportFailuresNameGoogle) {
  // A port nothing listens on: the metadata server of a closed peer.
  std::string closed_url;
  {
    velk::testing::FakeServer::Options options;
    options.dialect = "google_metadata";
    options.plain = true;
    const velk::testing::FakeServer gone(options);
    closed_url = gone.url("");
  }
  GoogleTokenSource tokens = source(GoogleMetadataServer{closed_url});
  const ProviderError failure = provider_failure([&] { token_of(tokens); });
  EXPECT_TRUE(std::holds_alternative<ProviderError::Connect>(failure.failure())) << failure.what();
  EXPECT_TRUE(std::string(failure.what()).starts_with("google connection failed: ")) << failure.what();
}

TEST_F(GoogleTokenSourceTest, TheLongestLifetimeIsHeldWithoutOverflow) {
  token_endpoint_->script(
      "POST /token",
      token_source_replies(
          {{{"status", 200}, {"body", R"({"access_token":"forever","expires_in":18446744073709551615})"}}}));
  GoogleTokenSource tokens = source(GoogleCredentialJson{net::SensitiveText(service_account_document())});
  EXPECT_EQ(token_of(tokens).lifetime_secs, 18446744073709551615u);
  now_ += 24h * 365 * 50;
  EXPECT_EQ(token_of(tokens).token.view(), "forever");
  EXPECT_EQ(token_endpoint_->requests().size(), 1u);
}

TEST_F(GoogleTokenSourceTest, AuthHeaders) {
  GoogleTokenSource tokens = source(GoogleCredentialJson{net::SensitiveText(R"({"access_token":"ya29.t\tab"})")});
  const ProviderHeaders headers = runtime::block_on(runtime::shared_runtime(), tokens.vertex_auth_headers());
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0].name, "authorization");
  EXPECT_EQ(headers[0].value.view(), "Bearer ya29.t\tab");
  EXPECT_TRUE(headers[0].sensitive);
  EXPECT_EQ(headers[1].name, "x-goog-api-client");
  EXPECT_EQ(headers[1].value.view(), "drune-providers");
  EXPECT_FALSE(headers[1].sensitive);

  GoogleTokenSource broken = source(GoogleCredentialJson{net::SensitiveText(R"({"access_token":"ya29.t\n"})")});
  const ProviderError failure =
      provider_failure([&] { runtime::block_on(runtime::shared_runtime(), broken.vertex_auth_headers()); });
  EXPECT_EQ(failure.failure(), ProviderError::Failure(ProviderError::Decode{"vertex", "failed to parse header value"}));
}

}  // namespace
}  // namespace velk::drune
