// The Gemini client against a loopback peer that answers with the
// google-genai SDK's own types: generateContent, its stream asked for as an
// event stream, batchEmbedContents, the raw pass-through, and every way a
// call fails.

#include "drune/providers/google_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "drune/providers/provider_registry.hpp"
#include "provider_peer.hpp"
#include "support/nested_value.hpp"

namespace velk::drune {
namespace {

using namespace std::chrono_literals;
using namespace peer_testing;

constexpr std::string_view kGeminiModelPath = "/v1beta/models/gemini-2.5-flash";

GoogleGenerateContentRequest gemini_request(std::string_view user_text) {
  return record::read_from_text<GoogleGenerateContentRequest>(R"({"contents":[{"role":"user","parts":[{"text":")" +
                                                              std::string(user_text) +
                                                              R"("}]}],"generation_config":{"temperature":0.7}})");
}

// The request as a hook or a rendered prompt hands it over, naming its model.
GoogleGenerateContentRequest gemini_request_for(std::string_view model, std::string_view user_text) {
  Json body = Json::parse(R"({"contents":[{"role":"user","parts":[{"text":""}]}]})");
  body["model"] = std::string(model);
  body["contents"][0]["parts"][0]["text"] = std::string(user_text);
  return read_google_generate_content_request_value(body);
}

GoogleBatchEmbedRequest gemini_embed_request(std::string_view json) {
  return record::read_from_text<GoogleBatchEmbedRequest>(json);
}

std::string gemini_chunk_line(std::string_view text) {
  return R"({"candidates":[{"content":{"role":"model","parts":[{"text":")" + std::string(text) + R"("}]}}]})";
}

// One chunk of an event stream, as the service frames it.
std::string gemini_chunk_event(std::string_view text) { return "data: " + gemini_chunk_line(text) + "\r\n\r\n"; }

class GoogleClientPeer : public ProviderPeerSuite {
 protected:
  static GeminiClientSettings settings(std::string_view key = "gm-key") {
    GeminiClientSettings settings;
    settings.api_key = net::SensitiveText(key);
    settings.base_url = server_->url("");
    settings.model = kGoogleDefaultModel;
    return settings;
  }
  static GoogleClient client(GeminiClientSettings settings, ProviderClientConfig config = quick_config()) {
    return GoogleClient(std::move(settings), std::move(config), peer_transport());
  }
  static std::string route(std::string_view method) {
    return "POST " + std::string(kGeminiModelPath) + ":" + std::string(method);
  }

  static std::vector<std::string> chunk_texts(const ProviderStream& stream) {
    std::vector<std::string> texts;
    for (const auto& chunk : std::get<std::vector<GoogleGenerateContentResponse>>(stream)) {
      texts.push_back(std::get<GoogleTextPart>(chunk.candidates.at(0).content.parts.at(0)).text);
    }
    return texts;
  }
};

TEST_F(GoogleClientPeer, GenerateContentGoesToTheClientsModelWithTheKeyHeader) {
  const GoogleClient gemini = client(settings());
  EXPECT_EQ(gemini.name(), (ProviderName{ProviderName::Kind::Google, {}}));
  const GoogleGenerateContentRequest request = gemini_request("where am I");
  const ProviderResponse response = peer_call(gemini, request);
  const auto& reply = std::get<GoogleGenerateContentResponse>(response);
  EXPECT_EQ(reply.model_version, "gemini-2.5-flash");
  EXPECT_EQ(response_text(response), "echo: where am I");

  const Json sent = server_->requests().at(0);
  EXPECT_EQ(sent.at("target"), std::string(kGeminiModelPath) + ":generateContent");
  EXPECT_EQ(peer_header_value(sent, "x-goog-api-key"), "gm-key");
  EXPECT_EQ(peer_header_value(sent, "content-type"), "application/json");
  std::string written;
  write_google_generate_content_request_text(request, written);
  EXPECT_EQ(peer_body(sent), written);
  EXPECT_NE(written.find(R"("temperature":0.7)"), std::string::npos);
}

TEST_F(GoogleClientPeer, ARequestNamingAModelGoesToThatModel) {
  const GoogleClient gemini = client(settings());
  const ProviderResponse response = peer_call(gemini, gemini_request_for("gemini-2.0-pro", "which model"));
  EXPECT_EQ(std::get<GoogleGenerateContentResponse>(response).model_version, "gemini-2.0-pro");
  EXPECT_EQ(response_text(response), "echo: which model");
  EXPECT_EQ(chunk_texts(peer_stream(gemini, gemini_request_for("tuned/pro 2", "a b"))),
            (std::vector<std::string>{"echo: ", "a ", "b"}));
  const Json sent = server_->requests();
  EXPECT_EQ(sent.at(0).at("target"), "/v1beta/models/gemini-2.0-pro:generateContent");
  EXPECT_EQ(sent.at(1).at("target"), "/v1beta/models/tuned%2Fpro%202:streamGenerateContent?alt=sse");
  // The model travels in the path alone.
  for (const Json& request : sent) {
    EXPECT_FALSE(Json::parse(peer_body(request)).contains("model")) << peer_body(request);
  }
}

TEST_F(GoogleClientPeer, AnEmptyKeyIsSentEmptyAndTheServiceRefusesIt) {
  const ProviderError error = peer_failure([&] { peer_call(client(settings("")), gemini_request("x")); });
  ASSERT_TRUE(std::holds_alternative<ProviderError::Status>(error.failure())) << error.what();
  EXPECT_EQ(std::get<ProviderError::Status>(error.failure()).status, 403);
  EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_401_AUTH");
  EXPECT_EQ(peer_header_value(server_->requests().at(0), "x-goog-api-key"), "");
}

TEST_F(GoogleClientPeer, TheModelIsEncodedAndTheBaseUrlUsedAsConfigured) {
  GeminiClientSettings configured = settings();
  configured.model = "tuned/my model~1";
  configured.base_url += "/";
  server_->script("POST //v1beta/models/tuned/my model~1:generateContent",
                  peer_replies({{{"status", 200}, {"body", gemini_chunk_line("ok")}}}));
  EXPECT_EQ(response_text(peer_call(client(configured), gemini_request("x"))), "ok");
  EXPECT_EQ(server_->requests().at(0).at("target"), "//v1beta/models/tuned%2Fmy%20model~1:generateContent");
}

TEST_F(GoogleClientPeer, AStreamAsksForAnEventStreamAndReadsOneChunkADataLine) {
  const GoogleClient gemini = client(settings());
  EXPECT_EQ(chunk_texts(peer_stream(gemini, gemini_request("one two"))),
            (std::vector<std::string>{"echo: ", "one ", "two"}));
  const Json sent = server_->requests().at(0);
  EXPECT_EQ(sent.at("target"), std::string(kGeminiModelPath) + ":streamGenerateContent?alt=sse");
  EXPECT_EQ(peer_header_value(sent, "x-goog-api-key"), "gm-key");

  server_->script(route("streamGenerateContent"),
                  peer_replies({{{"status", 200}, {"body", gemini_chunk_event("a") + "data:" + gemini_chunk_line("b")}},
                                {{"status", 200}, {"body", ""}},
                                {{"status", 200}, {"body", gemini_chunk_line("a") + "\n"}},
                                {{"status", 200}, {"body", gemini_chunk_event("a") + "data: [\n"}}}));
  EXPECT_EQ(chunk_texts(peer_stream(gemini, gemini_request("x"))), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(chunk_texts(peer_stream(gemini, gemini_request("x"))).empty());
  // A line that is no data line carries no chunk.
  EXPECT_TRUE(chunk_texts(peer_stream(gemini, gemini_request("x"))).empty());
  const ProviderError cut = peer_failure([&] { peer_stream(gemini, gemini_request("x")); });
  EXPECT_STREQ(cut.what(), "google response decode failed: EOF while parsing a list at line 1 column 1");
  EXPECT_EQ(provider_error_code(cut), "DRUNE_PROVIDERS_502_DECODE");
}

TEST_F(GoogleClientPeer, InvalidUtf8InAStreamedChunkBecomesAReplacementCharacter) {
  server_->script(
      route("streamGenerateContent"),
      peer_replies({{{"status", 200},
                     {"body_hex", peer_hex(R"(data: {"candidates":[{"content":{"role":"model","parts":[{"text":"a)") +
                                      "fe" + peer_hex("\"}]}}]}\n\n")}}}));
  EXPECT_EQ(chunk_texts(peer_stream(client(settings()), gemini_request("x"))), (std::vector<std::string>{"a\uFFFD"}));
}

TEST_F(GoogleClientPeer, BatchEmbedSendsTheRequestsAndReadsTheEmbeddings) {
  const GoogleClient gemini = client(settings());
  const std::string body =
      R"({"requests":[{"model":"models/text-embedding-004","content":{"parts":[{"text":"a"},{"text":"b"}]},)"
      R"("task_type":"RETRIEVAL_QUERY","title":"t","output_dimensionality":2},)"
      R"({"model":"models/other","content":{"parts":[]}}]})";
  const ProviderResponse response = peer_call(gemini, gemini_embed_request(body));
  const auto& embeddings = std::get<GoogleBatchEmbedResponse>(response).embeddings;
  ASSERT_EQ(embeddings.size(), 2u);
  EXPECT_EQ(embeddings[0].values, (std::vector<float>{0.5f, -1.0f}));
  EXPECT_EQ(embeddings[1].values, (std::vector<float>{1.0f, -1.0f}));
  EXPECT_EQ(response_text(response), std::nullopt);
  const Json sent = server_->requests().at(0);
  // The client's model, whatever the elements name.
  EXPECT_EQ(sent.at("target"), std::string(kGeminiModelPath) + ":batchEmbedContents");
  EXPECT_EQ(peer_body(sent), body);

  server_->reset();
  server_->script(
      route("batchEmbedContents"),
      peer_replies({{{"status", 200}, {"body", R"({"embeddings":[{"values":[1,2.5,-3e-1]}],"extra":true})"}}}));
  EXPECT_EQ(std::get<GoogleBatchEmbedResponse>(peer_call(gemini, GoogleBatchEmbedRequest{})).embeddings.at(0).values,
            (std::vector<float>{1.0f, 2.5f, -0.3f}));
  EXPECT_EQ(peer_body(server_->requests().at(0)), R"({"requests":[]})");
}

TEST_F(GoogleClientPeer, EmbeddingRepliesThatCannotBeReadFailAsDecode) {
  const GoogleClient gemini = client(settings());
  const std::pair<std::string, std::string> cases[] = {
      {"{}", "google response decode failed: missing field `embeddings` at line 1 column 2"},
      {R"({"embeddings":[{"values":[null]}]})",
       "google response decode failed: invalid type: null, expected f32 at line 1 column 30"},
      {"  ", "google response decode failed: EOF while parsing a value at line 1 column 2"},
      {"[]",
       "google response decode failed: invalid length 0, expected struct GoogleBatchEmbedResponse with 1 element "
       "at line 1 column 2"},
      {R"({"embeddings":[]} x)", "google response decode failed: trailing characters at line 1 column 19"},
  };
  for (const auto& [reply, text] : cases) {
    server_->script(route("batchEmbedContents"), peer_replies({{{"status", 200}, {"body", reply}}}));
    const ProviderError error = peer_failure([&] { peer_call(gemini, GoogleBatchEmbedRequest{}); });
    EXPECT_EQ(error.what(), text) << reply;
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_502_DECODE");
  }
}

TEST_F(GoogleClientPeer, ARawRequestGoesToTheRawPath) {
  const GoogleClient gemini = client(settings());
  const std::string reply = R"(  {"a": [1, null], "n": 2.50, "big": 123456789012345678901234567890} )"
                            "\n";
  server_->script("POST /raw",
                  peer_replies({{{"status", 200}, {"body", reply}}, {{"status", 200}, {"body", "plain text"}}}));
  const RawV1 raw{ProviderName{ProviderName::Kind::OpenAi, {}}, Json::parse(R"({"b":2,"a":1})")};
  // The reply's own text, without the white space around it.
  EXPECT_EQ(std::get<RawJsonText>(peer_call(gemini, raw)).text,
            R"({"a": [1, null], "n": 2.50, "big": 123456789012345678901234567890})");
  EXPECT_EQ(peer_body(server_->requests().at(0)), R"({"b":2,"a":1})");
  EXPECT_EQ(server_->requests().at(0).at("target"), "/raw");
  EXPECT_EQ(peer_header_value(server_->requests().at(0), "x-goog-api-key"), "gm-key");
  const ProviderError error = peer_failure([&] { peer_call(gemini, raw); });
  EXPECT_TRUE(std::holds_alternative<ProviderError::Decode>(error.failure())) << error.what();
}

TEST_F(GoogleClientPeer, UnservedKindsAreRefusedBeforeAnythingIsSent) {
  const GoogleClient gemini = client(settings());
  const AnthropicMessagesRequest anthropic =
      read_anthropic_messages_request_value(Json::parse(R"({"model":"c","messages":[],"max_tokens":1})"));
  const std::pair<ProviderRequest, std::string> refused_by_both[] = {
      {OpenAiChatRequest{}, "openai_chat_completion"},  {OpenAiResponsesRequest{}, "openai_responses"},
      {OpenAiEmbeddingsRequest{}, "openai_embeddings"}, {anthropic, "anthropic_message"},
      {VertexPredictRequest{}, "vertex_predict"},       {KuvRequest{}, "kuv_system_one"},
  };
  const std::pair<ProviderRequest, std::string> refused_by_stream[] = {
      {GoogleBatchEmbedRequest{}, "google_batch_embed"},
      {RawV1{ProviderName{}, Json::object()}, "raw_v1"},
  };
  const auto expect_refused = [](const ProviderError& error, const std::string& sent) {
    EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::VariantMismatch{sent, "google"}));
    EXPECT_EQ(error.what(), "request variant " + sent + " does not match provider google");
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_400_VARIANT_MISMATCH");
  };
  for (const auto& [request, sent] : refused_by_both) {
    expect_refused(peer_failure([&, &request = request] { peer_call(gemini, request); }), sent);
    expect_refused(peer_failure([&, &request = request] { peer_stream(gemini, request); }), sent);
  }
  for (const auto& [request, sent] : refused_by_stream) {
    expect_refused(peer_failure([&, &request = request] { peer_stream(gemini, request); }), sent);
  }
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(GoogleClientPeer, AKeyOrBodyThatCannotBeWrittenFailsBeforeSending) {
  const GoogleClient broken = client(settings("gm-key\n"));
  const std::vector<std::function<void()>> operations = {
      [&] { peer_call(broken, gemini_request("x")); },
      [&] { peer_call(broken, GoogleBatchEmbedRequest{}); },
      [&] {
        peer_call(broken, RawV1{ProviderName{}, Json::object()});
      },
      [&] { peer_stream(broken, gemini_request("x")); },
  };
  for (const auto& operation : operations) {
    const ProviderError error = peer_failure(operation);
    EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::Decode{"google", "failed to parse header value"}));
  }

  const GoogleClient gemini = client(settings());
  GoogleGenerateContentRequest deep = gemini_request("x");
  deep.settings.extra["deep"] = velk::testing::nested_arrays(200);
  for (const bool streamed : {false, true}) {
    const ProviderError error = peer_failure([&] {
      if (streamed) {
        peer_stream(gemini, deep);
      } else {
        peer_call(gemini, deep);
      }
    });
    EXPECT_STREQ(error.what(), "google response decode failed: JSON value nested deeper than 128 levels");
  }
  const ProviderError raw = peer_failure([&] {
    peer_call(gemini, RawV1{ProviderName{}, velk::testing::nested_arrays(200)});
  });
  EXPECT_STREQ(raw.what(), "google response decode failed: JSON value nested deeper than 128 levels");
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(GoogleClientPeer, FailuresOfTheSendPassThrough) {
  ProviderClientConfig config = quick_config();
  config.request_timeout = 400ms;
  const GoogleClient gemini = client(settings(), config);

  // Sent again after a retryable status, the same bytes each time.
  server_->script(route("generateContent"), peer_replies({{{"status", 500}}, {{"status", 503}}}));
  EXPECT_EQ(response_text(peer_call(gemini, gemini_request("third"))), "echo: third");
  ASSERT_EQ(server_->requests().size(), 3u);
  EXPECT_EQ(peer_body(server_->requests().at(0)), peer_body(server_->requests().at(2)));

  // A final status, with its Retry-After in milliseconds.
  server_->script(route("batchEmbedContents"),
                  peer_replies({{{"status", 403}, {"body", R"({"error":{"status":"PERMISSION_DENIED"}})"}},
                                {{"status", 429}, {"headers", peer_header("retry-after", "7")}},
                                {{"status", 429}, {"headers", peer_header("retry-after", "7")}},
                                {{"status", 429}, {"headers", peer_header("retry-after", "7")}}}));
  const ProviderError denied = peer_failure([&] { peer_call(gemini, GoogleBatchEmbedRequest{}); });
  EXPECT_EQ(denied.failure(), ProviderError::Failure(ProviderError::Status{
                                  "google", 403, R"({"error":{"status":"PERMISSION_DENIED"}})", std::nullopt}));
  EXPECT_EQ(provider_error_code(denied), "DRUNE_PROVIDERS_401_AUTH");
  const ProviderError limited = peer_failure([&] { peer_call(gemini, GoogleBatchEmbedRequest{}); });
  EXPECT_EQ(limited.failure(), ProviderError::Failure(ProviderError::Status{"google", 429, "", 7000}));
  EXPECT_STREQ(limited.what(), "google answered HTTP 429");

  // A stream that stalls; a body over the cap.
  server_->script(route("streamGenerateContent"),
                  peer_replies({{{"status", 200},
                                 {"chunks", Json::array({{{"data", gemini_chunk_event("a")}},
                                                         {{"data", gemini_chunk_event("b")}, {"delay", 5}}})}},
                                {{"status", 200}, {"body_size", ProviderClientConfig{}.max_response_bytes + 1}}}));
  EXPECT_EQ(peer_failure([&] { peer_stream(gemini, gemini_request("x")); }).failure(),
            ProviderError::Failure(ProviderError::Timeout{"google"}));
  EXPECT_EQ(peer_failure([&] { peer_stream(gemini, gemini_request("x")); }).failure(),
            ProviderError::Failure(ProviderError::Upstream{"google", 200, "response body exceeded 16777216 bytes"}));
}

}  // namespace
}  // namespace velk::drune
