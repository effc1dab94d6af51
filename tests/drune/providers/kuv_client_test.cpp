// The kuv client against a loopback kuv judging service.

#include "drune/providers/kuv_client.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/text/base64.hpp"
#include "support/fake_server.hpp"

namespace velk::drune {
namespace {

constexpr std::string_view kKuvJudgingBody =
    R"({"model":"judge-1","state":"the answer is polite",)"
    R"("questions":{"tone":{"type":"choice","instructions":"Tone?","criteria":{"warm":"kind","cold":"curt"}},)"
    R"("polite":{"type":"noul","instructions":"polite"},)"
    R"("rating":{"type":"score","instructions":"Rate","criteria":["clear","short"]}}})";

ProviderRequest kuv_request(std::string_view kind, std::string_view body) {
  return provider_request_from_json_value(
      Json::parse(R"({"provider":")" + std::string(kind) + R"(","body":)" + std::string(body) + "}"));
}

std::string kuv_body(const Json& request) {
  const std::vector<std::uint8_t> bytes = text::base64_decode(request.at("body_b64").get<std::string>());
  return std::string(bytes.begin(), bytes.end());
}

std::string kuv_header(const Json& request, std::string_view name) {
  for (const Json& pair : request.at("headers")) {
    if (pair[0].get<std::string>() == name) return pair[1].get<std::string>();
  }
  return "<none>";
}

Json kuv_replies(std::initializer_list<Json> list) {
  Json all = Json::array();
  for (const Json& reply : list) all.push_back(reply);
  return all;
}

class KuvClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    velk::testing::FakeServer::Options options;
    options.dialect = "kuv";
    server_ = new velk::testing::FakeServer(options);
  }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override { server_->reset(); }

  static KuvClient client(std::string_view key = "talvex-key", std::string base_url = server_->url("")) {
    KuvClientSettings settings = KuvClientSettings::with_api_key(key);
    settings.base_url = std::move(base_url);
    return KuvClient(std::move(settings), ProviderClientConfig{}, net::HttpClientOptions{server_->ca_file()});
  }

  static ProviderResponse call(const KuvClient& kuv, ProviderRequest request) {
    return runtime::block_on(runtime::shared_runtime(), kuv.call(std::move(request)));
  }

  static ProviderError failure_of(const std::function<void()>& work) {
    try {
      work();
    } catch (const ProviderError& error) {
      return error;
    }
    ADD_FAILURE() << "no ProviderError was thrown";
    return ProviderError(ProviderError::Timeout{"none"});
  }

  static inline velk::testing::FakeServer* server_ = nullptr;
};

TEST_F(KuvClientTest, AJudgingRequestIsAnswered) {
  const KuvClient kuv = client();
  EXPECT_EQ(kuv.name(), (ProviderName{ProviderName::Kind::Kuv, {}}));
  const ProviderResponse response = call(kuv, kuv_request("kuv_system_one", kKuvJudgingBody));
  const auto& reply = std::get<KuvResponse>(response);
  EXPECT_EQ(reply.model, "judge-1");
  EXPECT_EQ(std::get<KuvNoulAnswer>(reply.answers.at("polite")).noul, 1.0);
  EXPECT_EQ(std::get<KuvChoiceAnswer>(reply.answers.at("tone")).choice, "cold");
  EXPECT_EQ(std::get<KuvScoreAnswer>(reply.answers.at("rating")).score, 2.0);
  EXPECT_EQ(reply.usage, (KuvUsage{4, 3}));

  const Json requests = server_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("method"), "POST");
  EXPECT_EQ(requests[0].at("target"), "/v1/systemone");
  EXPECT_EQ(kuv_header(requests[0], "authorization"), "Bearer talvex-key");
  EXPECT_EQ(kuv_header(requests[0], "content-type"), "application/json");
  // Questions in byte order of their names; a noul question without criteria
  // has no "criteria" member.
  EXPECT_EQ(kuv_body(requests[0]),
            R"({"model":"judge-1","state":"the answer is polite","questions":{)"
            R"("polite":{"type":"noul","instructions":"polite"},)"
            R"("rating":{"type":"score","instructions":"Rate","criteria":["clear","short"]},)"
            R"("tone":{"type":"choice","instructions":"Tone?","criteria":{"cold":"curt","warm":"kind"}}}})");
}

TEST_F(KuvClientTest, UrlDropsTrailingSlashes) {
  EXPECT_EQ(client("k", "https://kuv.example").url(), "https://kuv.example/v1/systemone");
  EXPECT_EQ(client("k", "https://kuv.example///").url(), "https://kuv.example/v1/systemone");
  EXPECT_EQ(client("k", "https://kuv.example/base/").url(), "https://kuv.example/base/v1/systemone");
  EXPECT_EQ(client("k", std::string(kKuvDefaultBaseUrl)).url(), "https://api.talvex.com/v1/systemone");
  call(client("k", server_->url("//")), kuv_request("kuv_system_one", R"({"model":"m","state":"s","questions":{}})"));
  EXPECT_EQ(server_->requests().at(0).at("target"), "/v1/systemone");
}

TEST_F(KuvClientTest, KeysAHeaderCannotHoldAreRefusedBeforeSending) {
  const ProviderError failure = failure_of(
      [] { call(client("key\n"), kuv_request("kuv_system_one", R"({"model":"m","state":"s","questions":{}})")); });
  EXPECT_EQ(failure.failure(), ProviderError::Failure(ProviderError::Decode{"kuv", "failed to parse header value"}));
  EXPECT_STREQ(failure.what(), "kuv response decode failed: failed to parse header value");
  EXPECT_EQ(provider_error_code(failure), "DRUNE_PROVIDERS_502_DECODE");
  EXPECT_TRUE(server_->requests().empty());

  call(client("key\twith tab"), kuv_request("kuv_system_one", R"({"model":"m","state":"s","questions":{}})"));
  EXPECT_EQ(kuv_header(server_->requests().at(0), "authorization"), "Bearer key\twith tab");
}

TEST_F(KuvClientTest, OnlyJudgingCallsAreServed) {
  const KuvClient kuv = client();
  const ProviderError raw = failure_of([&] { call(kuv, kuv_request("raw_v1", R"({"provider":"kuv","body":{}})")); });
  EXPECT_EQ(raw.failure(), ProviderError::Failure(ProviderError::VariantMismatch{"raw_v1", "kuv"}));
  EXPECT_STREQ(raw.what(), "request variant raw_v1 does not match provider kuv");
  EXPECT_EQ(provider_error_code(raw), "DRUNE_PROVIDERS_400_VARIANT_MISMATCH");
  EXPECT_STREQ(
      failure_of([&] { call(kuv, kuv_request("open_ai_chat_completion", R"({"model":"m","messages":[]})")); }).what(),
      "request variant openai_chat_completion does not match provider kuv");

  const ProviderError streamed = failure_of([&] {
    runtime::block_on(runtime::shared_runtime(), kuv.stream(kuv_request("kuv_system_one", kKuvJudgingBody)));
  });
  EXPECT_EQ(streamed.failure(), ProviderError::Failure(ProviderError::BadRequest{"kuv", "kuv does not stream"}));
  EXPECT_STREQ(streamed.what(), "kuv rejected request: kuv does not stream");
  EXPECT_EQ(provider_error_code(streamed), "DRUNE_PROVIDERS_400_BAD_REQUEST");
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(KuvClientTest, Replies) {
  const KuvClient kuv = client();
  const auto judged = [&](std::string body) {
    server_->script("POST /v1/systemone", kuv_replies({{{"status", 200}, {"body", std::move(body)}}}));
    return call(kuv, kuv_request("kuv_system_one", R"({"model":"m","state":"s","questions":{}})"));
  };
  const ProviderResponse lean = judged(R"({"model":"m","answers":{},"usage":null,"trace":{"id":[1,2]}})");
  EXPECT_EQ(std::get<KuvResponse>(lean), (KuvResponse{"m", {}, std::nullopt}));

  const std::vector<std::pair<std::string, std::string>> unreadable = {
      {"{}", "missing field `model` at line 1 column 2"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"model":"m","answers":{}} {})", "trailing characters at line 1 column 28"},
  };
  for (const auto& [body, message] : unreadable) {
    const ProviderError failure = failure_of([&, &body = body] { judged(body); });
    EXPECT_EQ(failure.failure(), ProviderError::Failure(ProviderError::Decode{"kuv", message})) << body;
  }
}

TEST_F(KuvClientTest, BusyReplies) {
  const KuvClient kuv = client();
  server_->script("POST /v1/systemone", kuv_replies({{{"status", 503}}, {{"status", 503}}, {{"status", 503}}}));
  const ProviderError failure =
      failure_of([&] { call(kuv, kuv_request("kuv_system_one", R"({"model":"m","state":"s","questions":{}})")); });
  EXPECT_STREQ(failure.what(), "kuv answered HTTP 503");
  EXPECT_EQ(provider_error_code(failure), "DRUNE_PROVIDERS_5XX_UPSTREAM");
  EXPECT_EQ(server_->requests().size(), 3u);

  server_->reset();
  server_->script("POST /v1/systemone",
                  kuv_replies({{{"status", 429}, {"headers", Json::array({Json::array({"retry-after", "0"})})}}}));
  call(kuv, kuv_request("kuv_system_one", R"({"model":"m","state":"s","questions":{}})"));
  EXPECT_EQ(server_->requests().size(), 2u);
}

}  // namespace
}  // namespace velk::drune
