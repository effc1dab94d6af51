// The Vertex AI client against loopback peers: Vertex AI's publisher-model
// methods, and Google's token endpoint for a service account's token.

#include "drune/vertex/vertex_client.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/text/base64.hpp"
#include "drune/google_auth/google_auth_fixtures.hpp"
#include "drune/providers/provider_registry.hpp"
#include "support/fake_server.hpp"

namespace velk::drune {
namespace {

using google_auth_test::provider_failure;

constexpr std::string_view kVertexModelPath =
    "/v1/projects/velk-test/locations/us-central1/publishers/google/models/gemini-2.5-flash";

ProviderRequest vertex_request(std::string_view kind, std::string_view body) {
  return provider_request_from_json_value(
      Json::parse(R"({"provider":")" + std::string(kind) + R"(","body":)" + std::string(body) + "}"));
}

ProviderRequest vertex_generate_request(std::string_view text, std::optional<std::string> model = std::nullopt) {
  Json body = Json::parse(R"({"contents":[{"role":"user","parts":[{"text":""}]}]})");
  body["contents"][0]["parts"][0]["text"] = std::string(text);
  if (model) body["model"] = *model;
  return vertex_request("gemini_generate_content", body.dump());
}

std::string vertex_body(const Json& request) {
  const std::vector<std::uint8_t> bytes = text::base64_decode(request.at("body_b64").get<std::string>());
  return std::string(bytes.begin(), bytes.end());
}

std::string vertex_header(const Json& request, std::string_view name) {
  for (const Json& pair : request.at("headers")) {
    if (pair[0].get<std::string>() == name) return pair[1].get<std::string>();
  }
  return "<none>";
}

Json vertex_replies(std::initializer_list<Json> list) {
  Json all = Json::array();
  for (const Json& reply : list) all.push_back(reply);
  return all;
}

VertexClientSettings vertex_settings(std::string base_url, std::string location = "us-central1") {
  VertexClientSettings settings;
  settings.project = "velk-test";
  settings.location = std::move(location);
  settings.base_url = std::move(base_url);
  settings.model = std::string(kGoogleDefaultModel);
  return settings;
}

class VertexClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    velk::testing::FakeServer::Options vertex_options;
    vertex_options.dialect = "vertex";
    vertex_ = new velk::testing::FakeServer(vertex_options);
    velk::testing::FakeServer::Options token_options;
    token_options.dialect = "google_token";
    token_options.cert_host = "oauth2.googleapis.com";
    token_endpoint_ = new velk::testing::FakeServer(token_options);
  }
  static void TearDownTestSuite() {
    delete vertex_;
    delete token_endpoint_;
  }
  void SetUp() override {
    vertex_->reset();
    token_endpoint_->reset();
  }

  // A client of the loopback Vertex AI whose tokens come from the credential.
  std::shared_ptr<VertexClient> client(GoogleCredential credential) {
    net::HttpClientOptions token_transport;
    token_transport.ca_file = token_endpoint_->ca_file();
    token_transport.connect_to = {"oauth2.googleapis.com:443:127.0.0.1:" + std::to_string(token_endpoint_->port())};
    auto tokens = std::make_unique<GoogleTokenSource>(credential, std::move(token_transport));
    VertexClientSettings settings = vertex_settings(vertex_->url(""));
    settings.credential = std::move(credential);
    return std::make_shared<VertexClient>(std::move(settings), std::move(tokens), ProviderClientConfig{},
                                          net::HttpClientOptions{vertex_->ca_file()});
  }

  std::shared_ptr<VertexClient> client_with_token(std::string_view token = "ya29.ready") {
    return client(GoogleCredentialJson{net::SensitiveText(R"({"access_token":")" + std::string(token) + "\"}")});
  }

  // A client whose token request can only fail (no metadata server there).
  std::shared_ptr<VertexClient> client_without_token() { return client(GoogleMetadataServer{"http://127.0.0.1:1"}); }

  static ProviderResponse call(const VertexClient& client, ProviderRequest request) {
    return runtime::block_on(runtime::shared_runtime(), client.call(std::move(request)));
  }
  static ProviderStream stream(const VertexClient& client, ProviderRequest request) {
    return runtime::block_on(runtime::shared_runtime(), client.stream(std::move(request)));
  }

  static inline velk::testing::FakeServer* vertex_ = nullptr;
  static inline velk::testing::FakeServer* token_endpoint_ = nullptr;
};

TEST_F(VertexClientTest, UrlsByLocation) {
  auto tokens = std::make_unique<GoogleTokenSource>(GoogleMetadataServer{"http://127.0.0.1:1"});
  VertexClientSettings settings = vertex_settings(vertex_base_url("us-central1"));
  const VertexClient regional(settings, std::move(tokens));
  EXPECT_EQ(regional.url("generateContent"),
            "https://us-central1-aiplatform.googleapis.com/v1/projects/velk-test/locations/us-central1/publishers/"
            "google/models/gemini-2.5-flash:generateContent");
  EXPECT_EQ(regional.name(), (ProviderName{ProviderName::Kind::Vertex, {}}));

  settings = vertex_settings(vertex_base_url("global"), "global");
  const VertexClient global(settings, std::make_unique<GoogleTokenSource>(GoogleMetadataServer{"http://127.0.0.1:1"}));
  EXPECT_EQ(global.url("predict"),
            "https://aiplatform.googleapis.com/v1/projects/velk-test/locations/global/publishers/google/models/"
            "gemini-2.5-flash:predict");

  settings = vertex_settings(vertex_base_url("us central1"), "us central1");
  settings.project = "my project";
  const VertexClient spaced(settings, std::make_unique<GoogleTokenSource>(GoogleMetadataServer{"http://127.0.0.1:1"}));
  EXPECT_EQ(spaced.url("streamGenerateContent"),
            "https://aiplatform.googleapis.com/v1/projects/my%20project/locations/us%20central1/publishers/google/"
            "models/gemini-2.5-flash:streamGenerateContent");
}

TEST_F(VertexClientTest, GenerateContentWithTheBearerToken) {
  const auto vertex = client_with_token();
  const ProviderResponse response = call(*vertex, vertex_generate_request("hello vertex"));
  ASSERT_TRUE(std::holds_alternative<GoogleGenerateContentResponse>(response));
  EXPECT_EQ(response_text(response), "echo: hello vertex");
  const Json requests = vertex_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("target"), std::string(kVertexModelPath) + ":generateContent");
  EXPECT_EQ(vertex_header(requests[0], "authorization"), "Bearer ya29.ready");
  EXPECT_EQ(vertex_header(requests[0], "x-goog-api-client"), "drune-providers");
  EXPECT_EQ(vertex_header(requests[0], "content-type"), "application/json");
  EXPECT_EQ(vertex_body(requests[0]), R"({"contents":[{"role":"user","parts":[{"text":"hello vertex"}]}]})");
}

TEST_F(VertexClientTest, ARequestNamingAModelGoesToThatModel) {
  const auto vertex = client_with_token();
  const ProviderResponse response = call(*vertex, vertex_generate_request("which", "gemini-2.0-pro"));
  EXPECT_EQ(std::get<GoogleGenerateContentResponse>(response).model_version, "gemini-2.0-pro");
  stream(*vertex, vertex_generate_request("a b", "tuned/pro 2"));
  const std::string models = "/v1/projects/velk-test/locations/us-central1/publishers/google/models/";
  const Json requests = vertex_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].at("target"), models + "gemini-2.0-pro:generateContent");
  EXPECT_EQ(requests[1].at("target"), models + "tuned%2Fpro%202:streamGenerateContent?alt=sse");
  // The model travels in the path alone.
  EXPECT_EQ(vertex_body(requests[0]), R"({"contents":[{"role":"user","parts":[{"text":"which"}]}]})");
}

TEST_F(VertexClientTest, AServiceAccountTokenReachesVertex) {
  const auto vertex = client(GoogleCredentialJson{net::SensitiveText(google_auth_test::service_account_document())});
  EXPECT_EQ(response_text(call(*vertex, vertex_generate_request("one"))), "echo: one");
  EXPECT_EQ(response_text(call(*vertex, vertex_generate_request("two"))), "echo: two");
  // One grant serves both calls.
  EXPECT_EQ(token_endpoint_->requests().size(), 1u);
  const Json requests = vertex_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(vertex_header(requests[0], "authorization").starts_with("Bearer ya29.fake-"));
  EXPECT_EQ(vertex_header(requests[1], "authorization"), vertex_header(requests[0], "authorization"));
}

TEST_F(VertexClientTest, StreamGivesEveryChunkInOrder) {
  const auto vertex = client_with_token();
  const ProviderStream events = stream(*vertex, vertex_generate_request("a b c"));
  const auto* chunks = std::get_if<std::vector<GoogleGenerateContentResponse>>(&events);
  ASSERT_NE(chunks, nullptr);
  std::string joined;
  for (const auto& chunk : *chunks) joined += *response_text(ProviderResponse(chunk));
  EXPECT_EQ(chunks->size(), 4u);
  EXPECT_EQ(joined, "echo: a b c");
  EXPECT_EQ(vertex_->requests()[0].at("target"), std::string(kVertexModelPath) + ":streamGenerateContent?alt=sse");

  vertex_->script("POST " + std::string(kVertexModelPath) + ":streamGenerateContent",
                  vertex_replies({{{"status", 200}, {"body", "data: {\"candidates\":[]}\n\ndata: [\n"}}}));
  const ProviderError failure = provider_failure([&] { stream(*vertex, vertex_generate_request("x")); });
  EXPECT_TRUE(std::string(failure.what()).starts_with("vertex response decode failed: ")) << failure.what();
}

TEST_F(VertexClientTest, PredictBodiesAndReplies) {
  const auto vertex = client_with_token();
  const ProviderResponse response = call(
      *vertex,
      vertex_request("vertex_predict",
                     R"({"instances":[{"content":"four","task_type":"RETRIEVAL_QUERY"},{"content":"a b","title":"t"}],)"
                     R"("parameters":{"auto_truncate":false,"output_dimensionality":3}})"));
  const auto* predict = std::get_if<VertexPredictResponse>(&response);
  ASSERT_NE(predict, nullptr);
  ASSERT_EQ(predict->predictions.size(), 2u);
  EXPECT_EQ(predict->predictions[0].embeddings.values, (std::vector<float>{4.0F, 0.5F, 0.5F}));
  EXPECT_EQ(predict->predictions[1].embeddings.values, (std::vector<float>{3.0F, 0.5F, 0.5F}));
  // Members in the order of the reply.
  EXPECT_EQ(predict->predictions[0].embeddings.statistics->dump(), R"({"truncated":false,"token_count":1})");
  EXPECT_EQ(predict->metadata->dump(), R"({"billableCharacterCount":7})");

  call(*vertex, vertex_request("vertex_predict", R"({"instances":[{"content":"x"}]})"));
  call(*vertex, vertex_request("vertex_predict", R"({"instances":[{"content":"x"}],"parameters":{}})"));
  const Json requests = vertex_->requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].at("target"), std::string(kVertexModelPath) + ":predict");
  EXPECT_EQ(vertex_body(requests[0]),
            R"({"instances":[{"content":"four","task_type":"RETRIEVAL_QUERY"},{"content":"a b","title":"t"}],)"
            R"("parameters":{"auto_truncate":false,"output_dimensionality":3}})");
  EXPECT_EQ(vertex_body(requests[1]), R"({"instances":[{"content":"x"}]})");
  EXPECT_EQ(vertex_body(requests[2]), R"({"instances":[{"content":"x"}],"parameters":{}})");
  EXPECT_EQ(vertex_header(requests[2], "authorization"), "Bearer ya29.ready");
}

TEST_F(VertexClientTest, PredictReplyFailures) {
  const auto vertex = client_with_token();
  const std::string route = "POST " + std::string(kVertexModelPath) + ":predict";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"predictions":[{}]})", "missing field `embeddings` at line 1 column 18"},
      {R"({"predictions":[{"embeddings":{}}]})", "missing field `values` at line 1 column 32"},
      {R"({"predictions":[]} [])", "trailing characters at line 1 column 20"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  for (const auto& [body, message] : cases) {
    vertex_->script(route, vertex_replies({{{"status", 200}, {"body", body}}}));
    const ProviderError failure =
        provider_failure([&] { call(*vertex, vertex_request("vertex_predict", R"({"instances":[]})")); });
    EXPECT_EQ(failure.failure(), ProviderError::Failure(ProviderError::Decode{"vertex", message})) << body;
  }
  vertex_->script(route, vertex_replies({{{"status", 200}, {"body", R"({"predictions":[],"metadata":null})"}}}));
  const ProviderResponse empty = call(*vertex, vertex_request("vertex_predict", R"({"instances":[]})"));
  EXPECT_EQ(std::get<VertexPredictResponse>(empty), VertexPredictResponse{});
}

TEST_F(VertexClientTest, RawBodiesGoToThePredictRawPath) {
  const auto vertex = client_with_token();
  const ProviderResponse response =
      call(*vertex, vertex_request("raw_v1", R"({"provider":"openai","body":{"z":1,"a":[true,null]}})"));
  // The reply's own text: its spacing and digits as the service wrote them.
  EXPECT_EQ(std::get<RawJsonText>(response).text,
            R"({"echo": {"z":1,"a":[true,null]}, "n": 2.50, "big": 123456789012345678901234567890})");
  const Json requests = vertex_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].at("target"), std::string(kVertexModelPath) + ":predict/raw");
  EXPECT_EQ(vertex_body(requests[0]), R"({"z":1,"a":[true,null]})");
  EXPECT_EQ(vertex_header(requests[0], "authorization"), "Bearer ya29.ready");
}

TEST_F(VertexClientTest, UnservedKindsAreRefusedBeforeAnyToken) {
  const auto vertex = client_without_token();
  const auto refusal = [&](auto work) {
    const ProviderError failure = provider_failure(work);
    EXPECT_EQ(provider_error_code(failure), "DRUNE_PROVIDERS_400_VARIANT_MISMATCH");
    return std::string(failure.what());
  };
  EXPECT_EQ(refusal([&] { call(*vertex, vertex_request("google_batch_embed", R"({"requests":[]})")); }),
            "request variant google_batch_embed does not match provider vertex");
  EXPECT_EQ(
      refusal([&] { call(*vertex, vertex_request("open_ai_chat_completion", R"({"model":"m","messages":[]})")); }),
      "request variant openai_chat_completion does not match provider vertex");
  EXPECT_EQ(refusal([&] { stream(*vertex, vertex_request("vertex_predict", R"({"instances":[]})")); }),
            "request variant vertex_predict does not match provider vertex");
  EXPECT_EQ(refusal([&] { stream(*vertex, vertex_request("raw_v1", R"({"provider":"vertex","body":{}})")); }),
            "request variant raw_v1 does not match provider vertex");
  EXPECT_TRUE(vertex_->requests().empty());
}

TEST_F(VertexClientTest, WithoutATokenNothingReachesVertex) {
  const auto vertex = client_without_token();
  const ProviderError failure = provider_failure([&] { call(*vertex, vertex_generate_request("x")); });
  EXPECT_TRUE(std::string(failure.what()).starts_with("google connection failed: ")) << failure.what();
  const auto broken = client(GoogleCredentialJson{net::SensitiveText(R"({"client_email":"e"})")});
  EXPECT_STREQ(provider_failure([&] { call(*broken, vertex_generate_request("x")); }).what(),
               "google authentication failed: ADC JSON did not contain access_token or token_uri");
  EXPECT_TRUE(vertex_->requests().empty());
}

TEST_F(VertexClientTest, StatusesAreRetriedAndTheLastOneReported) {
  const auto vertex = client_with_token();
  const std::string route = "POST " + std::string(kVertexModelPath) + ":generateContent";
  vertex_->script(route, vertex_replies({{{"status", 503}}, {{"status", 429}}}));
  EXPECT_EQ(response_text(call(*vertex, vertex_generate_request("again"))), "echo: again");
  EXPECT_EQ(vertex_->requests().size(), 3u);

  vertex_->reset();
  vertex_->script(route, vertex_replies({{{"status", 403}, {"body", "denied"}}}));
  const ProviderError failure = provider_failure([&] { call(*vertex, vertex_generate_request("x")); });
  EXPECT_EQ(failure.failure(), ProviderError::Failure(ProviderError::Status{"vertex", 403, "denied", std::nullopt}));
  EXPECT_EQ(provider_error_code(failure), "DRUNE_PROVIDERS_401_AUTH");
  // The token is kept: the next call sends the same one.
  call(*vertex, vertex_generate_request("y"));
  EXPECT_EQ(vertex_header(vertex_->requests()[1], "authorization"), "Bearer ya29.ready");
}

}  // namespace
}  // namespace velk::drune
