// The OpenAI client against a loopback peer that answers with the OpenAI
// SDK's own reply types: each call's endpoint, body and headers, the reply
// records, the kinds it refuses, retries and Retry-After, and every failure
// of the road (status, keys, time-outs, decoding, oversized and invalid
// bodies).

#include "drune/providers/openai_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/text/base64.hpp"
#include "drune/default_registry/default_registry.hpp"
#include "drune/providers/openai_bodies.hpp"
#include "drune/providers/provider_error.hpp"
#include "support/fake_server.hpp"
#include "support/scoped_env.hpp"

namespace velk::drune {
namespace {

using namespace std::chrono_literals;

Json openai_client_replies(std::initializer_list<Json> list) {
  Json all = Json::array();
  for (const Json& reply : list) all.push_back(reply);
  return all;
}

Json openai_client_retry_after(std::string value) {
  return Json::array({Json::array({"retry-after", std::move(value)})});
}

// Sleeps until the system clock starts its next second.
void openai_client_wait_for_the_next_second() {
  const auto now = std::chrono::system_clock::now();
  std::this_thread::sleep_until(std::chrono::floor<std::chrono::seconds>(now) + std::chrono::seconds(1));
}

// An IMF-fixdate `ahead` from now, whole seconds.
std::string openai_client_http_date(std::chrono::seconds ahead) {
  const std::time_t at = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + ahead);
  std::tm parts{};
  gmtime_r(&at, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

OpenAiChatRequest openai_client_chat(std::string user_text) {
  OpenAiChatRequest request;
  request.model = "gpt-test";
  OpenAiChatMessage message;
  message.role = "user";
  message.content = OpenAiMessageContent(std::move(user_text));
  request.messages.push_back(std::move(message));
  return request;
}

std::string openai_client_body_of(const Json& recorded) {
  const auto bytes = text::base64_decode(recorded.at("body_b64").get<std::string>());
  return std::string(bytes.begin(), bytes.end());
}

// The one value of a header in a recorded request, or "<n headers>".
std::string openai_client_header(const Json& recorded, std::string_view name) {
  std::string found;
  int count = 0;
  for (const Json& pair : recorded.at("headers")) {
    if (pair[0].get<std::string>() == name) {
      found = pair[1].get<std::string>();
      ++count;
    }
  }
  return count == 1 ? found : "<" + std::to_string(count) + " headers>";
}

ProviderError openai_client_failure_of(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ProviderError& error) {
    return error;
  }
  ADD_FAILURE() << "the operation succeeded";
  return ProviderError(ProviderError::Timeout{"none"});
}

class OpenAiClientCalls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    velk::testing::FakeServer::Options options;
    options.dialect = "model_providers";
    server_ = new velk::testing::FakeServer(options);
  }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override { server_->reset(); }

  static OpenAiClientSettings settings(std::string base_path = "/v1") {
    OpenAiClientSettings settings = OpenAiClientSettings::with_api_key("sk-test");
    settings.base_url = server_->url(base_path);
    settings.organization = "org-1";
    settings.project = "proj-1";
    return settings;
  }

  static OpenAiClient client(OpenAiClientSettings given = settings(), ProviderClientConfig config = {}) {
    return OpenAiClient(std::move(given), config, net::HttpClientOptions{server_->ca_file()});
  }

  static ProviderResponse call(const OpenAiClient& client, ProviderRequest request) {
    return runtime::block_on(runtime::shared_runtime(), client.call(std::move(request)));
  }

  static ProviderError call_failure(const OpenAiClient& client, ProviderRequest request) {
    return openai_client_failure_of([&] { call(client, std::move(request)); });
  }

  static inline velk::testing::FakeServer* server_ = nullptr;
};

TEST_F(OpenAiClientCalls, AChatCompletionGoesToItsEndpointAsWrittenAndComesBackAsTheRecord) {
  OpenAiChatRequest request = openai_client_chat("hello there");
  request.settings.temperature = 0.7f;
  const ProviderResponse response = call(client(), request);
  const auto& chat = std::get<OpenAiChatResponse>(response);
  EXPECT_EQ(chat.id, "chatcmpl-fake");
  EXPECT_EQ(chat.model, "gpt-test");
  EXPECT_EQ(response_text(response), "echo: hello there");
  EXPECT_EQ(chat.usage.value().total_tokens, 5u);
  EXPECT_EQ(chat.choices.at(0).logprobs, std::nullopt);

  const Json recorded = server_->requests().at(0);
  EXPECT_EQ(recorded.at("method"), "POST");
  EXPECT_EQ(recorded.at("target"), "/v1/chat/completions");
  EXPECT_EQ(openai_client_body_of(recorded), write_openai_chat_request_body(request));
  EXPECT_EQ(openai_client_body_of(recorded),
            R"({"model":"gpt-test","messages":[{"role":"user","content":"hello there"}],"temperature":0.7})");
  EXPECT_EQ(openai_client_header(recorded, "authorization"), "Bearer sk-test");
  EXPECT_EQ(openai_client_header(recorded, "openai-organization"), "org-1");
  EXPECT_EQ(openai_client_header(recorded, "openai-project"), "proj-1");
  EXPECT_EQ(openai_client_header(recorded, "content-type"), "application/json");
  EXPECT_EQ(openai_client_header(recorded, "user-agent"), "drune-providers/0.1.1");
  EXPECT_EQ(openai_client_header(recorded, "accept"), "*/*");
}

TEST_F(OpenAiClientCalls, LogProbabilitiesWithANullRefusalListAreRead) {
  // As the service answers: "logprobs": {"content": [...], "refusal": null}.
  OpenAiChatRequest request = openai_client_chat("two words");
  request.settings.logprobs = true;
  const auto chat = std::get<OpenAiChatResponse>(call(client(), request));
  const auto& logprobs = chat.choices.at(0).logprobs.value();
  ASSERT_EQ(logprobs.content.size(), 3u);
  EXPECT_EQ(logprobs.content[2].at("token"), "words");
  EXPECT_TRUE(logprobs.refusal.empty());
}

TEST_F(OpenAiClientCalls, AResponsesCallGoesToItsEndpointAndComesBackAsTheRecord) {
  OpenAiResponsesRequest request;
  request.model = "gpt-test";
  request.input = OpenAiResponsesInput(std::string("what now"));
  request.instructions = "be brief";
  const ProviderResponse response = call(client(), request);
  const auto& reply = std::get<OpenAiResponsesResponse>(response);
  EXPECT_EQ(reply.id, "resp_fake");
  EXPECT_EQ(reply.status, "completed");
  EXPECT_EQ(response_text(response), "echo: what now");
  const Json recorded = server_->requests().at(0);
  EXPECT_EQ(recorded.at("target"), "/v1/responses");
  EXPECT_EQ(openai_client_body_of(recorded), write_openai_responses_request_body(request));
}

TEST_F(OpenAiClientCalls, AnEmbeddingsBodyCarriesOnlyWhatIsSetInItsOrder) {
  OpenAiEmbeddingsRequest request;
  request.model = "text-embedding-3-small";
  request.input = OpenAiEmbeddingsInput(std::vector<std::string>{"a", "b\"c"});
  const auto reply = std::get<OpenAiEmbeddingsResponse>(call(client(), request));
  ASSERT_EQ(reply.data.size(), 2u);
  EXPECT_EQ(reply.data[1].embedding, (std::vector<float>{0.5f, -0.5f, 1.0f}));

  request.dimensions = 256;
  request.user = "u-1";
  call(client(), request);
  request.input = OpenAiEmbeddingsInput(std::vector<std::vector<std::uint32_t>>{{1, 2}, {}});
  request.encoding_format = "float";
  call(client(), request);
  const Json recorded = server_->requests();
  EXPECT_EQ(recorded.at(0).at("target"), "/v1/embeddings");
  EXPECT_EQ(openai_client_body_of(recorded.at(0)), R"({"model":"text-embedding-3-small","input":["a","b\"c"]})");
  EXPECT_EQ(openai_client_body_of(recorded.at(1)),
            R"({"model":"text-embedding-3-small","input":["a","b\"c"],"dimensions":256,"user":"u-1"})");
  EXPECT_EQ(
      openai_client_body_of(recorded.at(2)),
      R"({"model":"text-embedding-3-small","input":[[1,2],[]],"encoding_format":"float","dimensions":256,"user":"u-1"})");
}

TEST_F(OpenAiClientCalls, ARawRequestIsPassedThroughAndItsReplyKeptAsSent) {
  const RawV1 raw{ProviderName::custom("elsewhere"), Json::parse(R"({"b":[1,2.5],"a":{"c":null}})")};
  const ProviderResponse response = call(client(), raw);
  EXPECT_EQ(std::get<RawJsonText>(response).text, R"({"received": {"b":[1,2.5],"a":{"c":null}}, "n": 1.50})");
  EXPECT_EQ(server_->requests().at(0).at("target"), "/v1/raw");
  EXPECT_EQ(response_text(response), std::nullopt);

  const std::pair<std::string, std::string> replies[] = {
      {" [3, 1e2 ,true]\n", "[3, 1e2 ,true]"}, {"-0.0", "-0.0"}, {"\"\"", "\"\""}};
  for (const auto& [reply, kept] : replies) {
    server_->script("POST /v1/raw", openai_client_replies({{{"status", 200}, {"body", reply}}}));
    EXPECT_EQ(std::get<RawJsonText>(call(client(), raw)).text, kept);
  }
  server_->script("POST /v1/raw", openai_client_replies({{{"status", 200}, {"body", "ab"}}}));
  EXPECT_STREQ(call_failure(client(), raw).what(), "openai response decode failed: expected value at line 1 column 1");
}

TEST_F(OpenAiClientCalls, KindsOfOtherProvidersAreRefusedBeforeAnythingIsSent) {
  const std::pair<ProviderRequest, std::string> refused[] = {
      {AnthropicMessagesRequest{}, "anthropic_message"},
      {GoogleGenerateContentRequest{}, "gemini_generate_content"},
      {GoogleBatchEmbedRequest{}, "google_batch_embed"},
      {VertexPredictRequest{}, "vertex_predict"},
      {KuvRequest{}, "kuv_system_one"},
  };
  const OpenAiClient openai = client();
  for (const auto& [request, kind] : refused) {
    const ProviderError error = call_failure(openai, request);
    EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::VariantMismatch{kind, "openai"}));
    EXPECT_EQ(std::string(error.what()), "request variant " + kind + " does not match provider openai");
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_400_VARIANT_MISMATCH");
  }
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(OpenAiClientCalls, ARepliesThatIsNotTheRecordFailsAsDecodeWithItsPlace) {
  const std::string valid = R"({"id":"c","object":"chat.completion","created":1,"model":"m","choices":[]})";
  const std::pair<std::string, std::string> cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {" \n ", "EOF while parsing a value at line 2 column 1"},
      {"{}", "missing field `id` at line 1 column 2"},
      {valid + " x", "trailing characters at line 1 column 76"},
      {"3", "invalid type: integer `3`, expected struct OpenAiChatResponse at line 1 column 1"},
      {R"({"id":"c","id":"d"})", "duplicate field `id` at line 1 column 14"},
      {"data: {\"id\":\"c\"}\n\ndata: [DONE]\n", "expected value at line 1 column 1"},
      // A member the record skips nests no deeper than any other value (the
      // peer takes scripted replies of up to 64 KiB).
      {R"({"x":)" + std::string(20000, '[') + std::string(20000, ']') + "," + valid.substr(1),
       "recursion limit exceeded at line 1 column 132"},
  };
  const OpenAiClient openai = client();
  for (const auto& [reply, message] : cases) {
    server_->script("POST /v1/chat/completions", openai_client_replies({{{"status", 200}, {"body", reply}}}));
    const ProviderError error = call_failure(openai, openai_client_chat("x"));
    EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::Decode{"openai", message})) << reply;
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_502_DECODE");
  }

  // Unknown members are skipped, an empty choice list and missing optional
  // members are accepted as they are.
  server_->script(
      "POST /v1/chat/completions",
      openai_client_replies({{{"status", 200}, {"body", valid.substr(0, valid.size() - 1) + R"(,"created_at":5})"}}}));
  const auto chat = std::get<OpenAiChatResponse>(call(openai, openai_client_chat("x")));
  EXPECT_TRUE(chat.choices.empty());
  EXPECT_EQ(chat.usage, std::nullopt);

  // Embeddings asked for in base64 come back as strings, which the record
  // does not hold.
  OpenAiEmbeddingsRequest embeddings;
  embeddings.model = "e";
  embeddings.input = OpenAiEmbeddingsInput(std::string("a"));
  embeddings.encoding_format = "base64";
  server_->script(
      "POST /v1/embeddings",
      openai_client_replies(
          {{{"status", 200},
            {"body",
             R"({"object":"list","data":[{"object":"embedding","index":0,"embedding":"AAAA"}],"model":"e","usage":{"prompt_tokens":1,"total_tokens":1}})"}}}));
  EXPECT_TRUE(std::string_view(call_failure(openai, embeddings).what())
                  .starts_with("openai response decode failed: invalid type: string \"AAAA\", expected a sequence"));
}

TEST_F(OpenAiClientCalls, AChatRequestAskingForAStreamIsSentAsItIsAndItsStreamDoesNotReadAsAReply) {
  OpenAiChatRequest request = openai_client_chat("x");
  request.stream = true;
  const ProviderError error = call_failure(client(), request);
  EXPECT_TRUE(std::string_view(error.what()).starts_with("openai response decode failed: expected value"))
      << error.what();
  EXPECT_EQ(openai_client_body_of(server_->requests().at(0)),
            R"({"model":"gpt-test","messages":[{"role":"user","content":"x"}],"stream":true})");
}

TEST_F(OpenAiClientCalls, RetryableStatusesAreSentAgainAndTheLastOneIsTheFailure) {
  const OpenAiClient openai = client();
  server_->script("POST /v1/chat/completions", openai_client_replies({{{"status", 503}}, {{"status", 408}}}));
  EXPECT_EQ(response_text(call(openai, openai_client_chat("third time"))), "echo: third time");
  EXPECT_EQ(server_->requests().size(), 3u);

  server_->reset();
  server_->script("POST /v1/responses", openai_client_replies({{{"status", 500}, {"body", "one"}},
                                                               {{"status", 502}, {"body", "two"}},
                                                               {{"status", 500}, {"body", "three"}}}));
  OpenAiResponsesRequest responses;
  responses.model = "m";
  responses.input = OpenAiResponsesInput(std::string("x"));
  const ProviderError exhausted = call_failure(openai, responses);
  EXPECT_EQ(exhausted.failure(), ProviderError::Failure(ProviderError::Status{"openai", 500, "three", std::nullopt}));
  EXPECT_EQ(provider_error_code(exhausted), "DRUNE_PROVIDERS_5XX_UPSTREAM");
  EXPECT_EQ(server_->requests().size(), 3u);

  struct Case {
    int status;
    std::string_view code;
  };
  for (const Case each : {Case{401, "DRUNE_PROVIDERS_401_AUTH"}, Case{403, "DRUNE_PROVIDERS_401_AUTH"},
                          Case{400, "DRUNE_PROVIDERS_400_BAD_REQUEST"}, Case{404, "DRUNE_PROVIDERS_400_BAD_REQUEST"}}) {
    server_->reset();
    server_->script("POST /v1/chat/completions",
                    openai_client_replies({{{"status", each.status}, {"body", R"({"error":{"message":"no"}})"}}}));
    const ProviderError error = call_failure(openai, openai_client_chat("x"));
    const auto& status = std::get<ProviderError::Status>(error.failure());
    EXPECT_EQ(status.status, each.status);
    EXPECT_EQ(status.body, R"({"error":{"message":"no"}})");
    EXPECT_EQ(provider_error_code(error), each.code) << each.status;
    EXPECT_EQ(std::string(error.what()), "openai answered HTTP " + std::to_string(each.status));
    EXPECT_EQ(server_->requests().size(), 1u) << each.status;
  }
}

TEST_F(OpenAiClientCalls, RetryAfterInSecondsOrAsADateSetsTheWait) {
  const OpenAiClient openai = client();
  for (const bool as_date : {false, true}) {
    // An HTTP date holds whole seconds: written as a second begins, two
    // seconds ahead stays more than one ahead while the reply travels.
    if (as_date) openai_client_wait_for_the_next_second();
    const std::string retry_after = as_date ? openai_client_http_date(2s) : "1";
    server_->reset();
    server_->script("POST /v1/chat/completions",
                    openai_client_replies({{{"status", 429}, {"headers", openai_client_retry_after(retry_after)}}}));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(response_text(call(openai, openai_client_chat("later"))), "echo: later");
    const auto waited = std::chrono::steady_clock::now() - started;
    // Whole seconds: a date under two seconds ahead waits one.
    EXPECT_GE(waited, 950ms) << retry_after;
    EXPECT_LT(waited, 1900ms) << retry_after;
  }

  // The final reply's own Retry-After travels with the failure.
  server_->reset();
  server_->script("POST /v1/chat/completions",
                  openai_client_replies({{{"status", 429}, {"headers", openai_client_retry_after("0")}},
                                         {{"status", 429}, {"headers", openai_client_retry_after("0")}},
                                         {{"status", 429}, {"headers", openai_client_retry_after("3")}}}));
  const ProviderError seconds = call_failure(openai, openai_client_chat("x"));
  EXPECT_EQ(std::get<ProviderError::Status>(seconds.failure()).retry_after_ms, 3000u);
  EXPECT_EQ(provider_error_code(seconds), "DRUNE_PROVIDERS_429_RATE_LIMIT");

  server_->reset();
  server_->script(
      "POST /v1/chat/completions",
      openai_client_replies({{{"status", 429}, {"headers", openai_client_retry_after("0")}},
                             {{"status", 429}, {"headers", openai_client_retry_after("0")}},
                             {{"status", 429}, {"headers", openai_client_retry_after(openai_client_http_date(10s))}}}));
  const auto date =
      std::get<ProviderError::Status>(call_failure(openai, openai_client_chat("x")).failure()).retry_after_ms;
  ASSERT_TRUE(date.has_value());
  EXPECT_GT(*date, 8000u);
  EXPECT_LE(*date, 10000u);
}

TEST_F(OpenAiClientCalls, KeysAndHeaderValuesAHeaderCannotHoldFailBeforeSending) {
  OpenAiClientSettings broken = settings();
  broken.api_key = net::SensitiveText("sk\nx");
  const ProviderError key = call_failure(client(std::move(broken)), openai_client_chat("x"));
  EXPECT_EQ(key.failure(), ProviderError::Failure(ProviderError::Decode{"openai", "failed to parse header value"}));
  OpenAiClientSettings project = settings();
  project.project = std::string("p\x7f");
  EXPECT_STREQ(call_failure(client(std::move(project)), openai_client_chat("x")).what(),
               "openai response decode failed: failed to parse header value");
  EXPECT_TRUE(server_->requests().empty());

  // Without organization and project, neither header goes out.
  OpenAiClientSettings bare = settings();
  bare.organization.reset();
  bare.project.reset();
  call(client(std::move(bare)), openai_client_chat("x"));
  const Json recorded = server_->requests().at(0);
  EXPECT_EQ(openai_client_header(recorded, "openai-organization"), "<0 headers>");
  EXPECT_EQ(openai_client_header(recorded, "openai-project"), "<0 headers>");
}

TEST_F(OpenAiClientCalls, ACallBuildsItsHeadersBeforeItsBodyAndAStreamWritesItsBodyFirst) {
  Json deep = Json::array();
  for (int level = 0; level < 200; ++level) deep = Json::array({std::move(deep)});
  OpenAiChatRequest unwritable = openai_client_chat("x");
  unwritable.settings.metadata = deep;
  OpenAiClientSettings broken = settings();
  broken.api_key = net::SensitiveText("sk\nx");
  const OpenAiClient openai = client(std::move(broken));
  EXPECT_STREQ(call_failure(openai, unwritable).what(), "openai response decode failed: failed to parse header value");
  const ProviderError streamed =
      openai_client_failure_of([&] { runtime::block_on(runtime::shared_runtime(), openai.stream(unwritable)); });
  EXPECT_STREQ(streamed.what(), "openai response decode failed: JSON value nested deeper than 128 levels");
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(OpenAiClientCalls, TheBaseUrlAndThePathAreJoinedAsTheyAre) {
  const ProviderError error = call_failure(client(settings("/v1/")), openai_client_chat("x"));
  EXPECT_EQ(std::get<ProviderError::Status>(error.failure()).status, 404);
  EXPECT_EQ(server_->requests().at(0).at("target"), "/v1//chat/completions");

  // A base URL without a host or a scheme is refused before sending.
  for (const char* base_url : {"", "http://", "127.0.0.1/v1"}) {
    OpenAiClientSettings hostless = settings();
    hostless.base_url = base_url;
    const ProviderError refused = call_failure(client(std::move(hostless)), openai_client_chat("x"));
    EXPECT_EQ(refused.failure(), ProviderError::Failure(ProviderError::Auth{"openai", "base_url is not a valid URL"}))
        << base_url << ": " << refused.what();
  }
  EXPECT_EQ(server_->requests().size(), 1u);
}

TEST_F(OpenAiClientCalls, AStalledReplyEndsWithTheRequestTimeOutAndAClosedPortWithConnect) {
  ProviderClientConfig quick;
  quick.request_timeout = 500ms;
  const OpenAiClient openai = client(settings(), quick);
  // No head at all, then a head whose body stops coming.
  const Json stalls[] = {
      {{"status", 200}, {"delay", 5}},
      {{"status", 200}, {"chunks", Json::array({{{"data", "{\"id\":"}}, {{"data", "\"c\"}"}, {"delay", 5}}})}},
  };
  for (const Json& stall : stalls) {
    server_->reset();
    server_->script("POST /v1/chat/completions", openai_client_replies({stall}));
    const auto started = std::chrono::steady_clock::now();
    const ProviderError error = call_failure(openai, openai_client_chat("x"));
    EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::Timeout{"openai"})) << error.what();
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_408_TIMEOUT");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(server_->requests().size(), 1u) << "a time-out is not retried";
  }

  std::string closed_base;
  {
    velk::testing::FakeServer::Options options;
    options.plain = true;
    velk::testing::FakeServer gone(options);
    closed_base = gone.url("/v1");
  }
  OpenAiClientSettings nowhere = settings();
  nowhere.base_url = closed_base;
  const ProviderError error = call_failure(client(std::move(nowhere)), openai_client_chat("x"));
  ASSERT_TRUE(std::holds_alternative<ProviderError::Connect>(error.failure())) << error.what();
  EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_503_CONNECT");
}

TEST_F(OpenAiClientCalls, ARepliesOverTheSizeLimitFailsAndInvalidUtf8IsReplaced) {
  const OpenAiClient openai = client();
  server_->script("POST /v1/chat/completions",
                  openai_client_replies({{{"status", 503}, {"body_size", 16 * 1024 * 1024 + 1}}, {{"status", 200}}}));
  const ProviderError error = call_failure(openai, openai_client_chat("x"));
  EXPECT_EQ(error.failure(),
            ProviderError::Failure(ProviderError::Upstream{"openai", 503, "response body exceeded 16777216 bytes"}));
  EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_5XX_UPSTREAM");
  EXPECT_EQ(server_->requests().size(), 1u) << "not retried, even on a retryable status";
  server_->reset();

  // A stray byte inside the content text comes back as U+FFFD; outside a
  // string it makes the reply fail to read.
  const std::string head =
      R"({"id":"c","object":"o","created":1,"model":"m","choices":[{"index":0,"message":{"role":"assistant","content":"a)";
  const std::string tail = R"(b"}}]})";
  std::string hex;
  for (const unsigned char c : head + "\xff" + tail) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  server_->script("POST /v1/chat/completions", openai_client_replies({{{"status", 200}, {"body_hex", hex}}}));
  EXPECT_EQ(response_text(call(openai, openai_client_chat("x"))),
            "a\xEF\xBF\xBD"
            "b");
  server_->script("POST /v1/chat/completions", openai_client_replies({{{"status", 200}, {"body_hex", "ff"}}}));
  EXPECT_STREQ(call_failure(openai, openai_client_chat("x")).what(),
               "openai response decode failed: expected value at line 1 column 1");
}

// Builds and refreshes registries under the environment the test sets.
void openai_registry_checks() {
  velk::testing::FakeServer::Options options;
  options.dialect = "model_providers";
  options.plain = true;
  velk::testing::FakeServer plain(options);
  const std::string loopback = "http://127.0.0.1:" + std::to_string(plain.port()) + "/v1";
  const ProviderName openai{ProviderName::Kind::OpenAi, {}};
  velk::testing::ScopedEnv org("OPENAI_ORG_ID", std::nullopt);
  velk::testing::ScopedEnv project("OPENAI_PROJECT_ID", std::nullopt);

  {
    velk::testing::ScopedEnv key("OPENAI_API_KEY", std::nullopt);
    velk::testing::ScopedEnv base("OPENAI_BASE_URL", loopback);
    EXPECT_EQ(build_default_registry().lookup(openai), nullptr);
  }
  velk::testing::ScopedEnv key("OPENAI_API_KEY", "sk-env");
  for (const char* refused : {"http://models.example.com/v1", "not a url"}) {
    velk::testing::ScopedEnv base("OPENAI_BASE_URL", refused);
    EXPECT_EQ(build_default_registry().lookup(openai), nullptr) << refused;
  }
  {
    velk::testing::ScopedEnv base("OPENAI_BASE_URL", std::nullopt);
    EXPECT_NE(build_default_registry().lookup(openai), nullptr);
  }

  // Plain http to a loopback host: a local model server.
  velk::testing::ScopedEnv base("OPENAI_BASE_URL", loopback);
  refresh_default_provider_registry();
  const ProviderRegistryHandle before = default_provider_registry();
  const ProviderClientHandle client = before->lookup(openai);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->name(), openai);
  const ProviderResponse response =
      runtime::block_on(runtime::shared_runtime(), client->call(openai_client_chat("from the registry")));
  EXPECT_EQ(response_text(response), "echo: from the registry");
  EXPECT_EQ(openai_client_header(plain.requests().at(0), "authorization"), "Bearer sk-env");

  // A refresh after the key changed gives a new client; the registry taken
  // before keeps the old one.
  velk::testing::ScopedEnv changed("OPENAI_API_KEY", "sk-new");
  refresh_default_provider_registry();
  const ProviderClientHandle fresh = default_provider_registry()->lookup(openai);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, client);
  EXPECT_EQ(before->lookup(openai), client);
  runtime::block_on(runtime::shared_runtime(), fresh->call(openai_client_chat("again")));
  EXPECT_EQ(openai_client_header(plain.requests().at(1), "authorization"), "Bearer sk-new");
}

TEST(OpenAiDefaultRegistry, TheOpenAiClientJoinsWhenItsVariablesAllowIt) {
  openai_registry_checks();
  // The environment is as it was: the default registry goes back to it.
  refresh_default_provider_registry();
}

}  // namespace
}  // namespace velk::drune
