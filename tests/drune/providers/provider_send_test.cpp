// The shared send of the provider clients against a loopback peer speaking
// the model providers' APIs: retries, Retry-After, the body cap, transport
// failures and what each becomes as a provider failure.

#include "drune/providers/provider_send.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/text/base64.hpp"
#include "drune/providers/gemini_stream.hpp"
#include "drune/providers/raw_request.hpp"
#include "support/fake_server.hpp"

namespace velk::drune {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using std::chrono::system_clock;

// 1994-11-06 08:49:37 UTC: the clock's fixed "now".
const system_clock::time_point kSendNow = system_clock::from_time_t(784111777);

Json send_replies(std::initializer_list<Json> list) {
  Json all = Json::array();
  for (const Json& reply : list) all.push_back(reply);
  return all;
}

// The peer answers Gemini's methods only to a request carrying a key.
ProviderHeaders send_gemini_key() { return gemini_auth_headers(net::SensitiveText("g-test")); }

Json send_header(std::string name, std::string value) { return Json::array({Json::array({name, value})}); }

class ProviderSend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    velk::testing::FakeServer::Options options;
    options.dialect = "model_providers";
    server_ = new velk::testing::FakeServer(options);
  }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override {
    server_->reset();
    http_ = build_provider_http_client(config_, net::HttpClientOptions{server_->ca_file()});
  }

  // Posts the body to the path, with a clock whose sleeps are recorded and
  // whose draws of jitter take the whole bound.
  std::string post(std::string path, ProviderHeaders headers = {}, std::string body = "{}") {
    return runtime::block_on(runtime::shared_runtime(),
                             post_json_with_retry(*http_, config_, "openai", "POST", server_->url(path),
                                                  std::move(headers), std::move(body), clock_));
  }

  ProviderError failure_of_post(std::string path) {
    try {
      post(std::move(path));
    } catch (const ProviderError& error) {
      return error;
    }
    ADD_FAILURE() << "the post succeeded";
    return ProviderError(ProviderError::Timeout{"none"});
  }

  Json recorded_headers(std::size_t index) { return server_->requests().at(index).at("headers"); }

  static std::string header_value(const Json& headers, std::string_view name) {
    std::string found;
    int count = 0;
    for (const Json& pair : headers) {
      if (pair[0].get<std::string>() == name) {
        found = pair[1].get<std::string>();
        ++count;
      }
    }
    return count == 1 ? found : "<" + std::to_string(count) + " headers>";
  }

  ProviderClientConfig config_;
  ProviderHttpClientHandle http_;
  std::vector<milliseconds> sleeps_;
  std::vector<std::uint64_t> jitter_bounds_;
  net::RetryClock clock_{[] { return kSendNow; },
                         [this](std::uint64_t bound) {
                           jitter_bounds_.push_back(bound);
                           return bound;
                         },
                         [this](milliseconds delay) -> runtime::Task<void> {
                           sleeps_.push_back(delay);
                           co_return;
                         }};
  static inline velk::testing::FakeServer* server_ = nullptr;
};

TEST_F(ProviderSend, ARetryableStatusIsSentAgainAndTheSuccessIsTheAnswer) {
  server_->script("POST /v1/chat/completions", send_replies({{{"status", 503}}, {{"status", 200}, {"body", "ok"}}}));
  EXPECT_EQ(post("/v1/chat/completions"), "ok");
  EXPECT_EQ(jitter_bounds_, (std::vector<std::uint64_t>{100}));
  EXPECT_EQ(sleeps_, (std::vector<milliseconds>{100ms}));
  EXPECT_EQ(server_->requests().size(), 2u);
}

TEST_F(ProviderSend, ExhaustedRetriesGiveTheLastStatusWithItsBody) {
  server_->script("POST /v1/x", send_replies({{{"status", 500}, {"body", "one"}},
                                              {{"status", 502}, {"body", "two"}},
                                              {{"status", 500}, {"body", "three"}},
                                              {{"status", 200}}}));
  const ProviderError error = failure_of_post("/v1/x");
  EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::Status{"openai", 500, "three", std::nullopt}));
  EXPECT_STREQ(error.what(), "openai answered HTTP 500");
  EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_5XX_UPSTREAM");
  EXPECT_EQ(server_->requests().size(), 3u);
  EXPECT_EQ(sleeps_, (std::vector<milliseconds>{100ms, 200ms}));
}

TEST_F(ProviderSend, OtherStatusesAreAnsweredAtOnce) {
  for (const int status : {400, 404, 409, 301}) {
    server_->reset();
    server_->script("POST /v1/x", send_replies({{{"status", status}, {"body", "no"}}, {{"status", 200}}}));
    const ProviderError error = failure_of_post("/v1/x");
    EXPECT_EQ(std::get<ProviderError::Status>(error.failure()).status, status);
    EXPECT_EQ(server_->requests().size(), 1u) << status;
  }
  EXPECT_TRUE(sleeps_.empty());
}

TEST_F(ProviderSend, RetryAfterSetsTheWaitInWholeSecondsUpToTheCap) {
  struct Case {
    std::string retry_after;
    std::vector<milliseconds> sleeps;  // a zero wait retries without sleeping
  };
  const Case cases[] = {
      {"1", {1000ms}},
      {"120", {2000ms}},
      {"0", {}},
      {"Sun, 06 Nov 1994 08:49:38 GMT", {1000ms}},
      {"Sun, 06 Nov 1994 08:00:00 GMT", {}},
  };
  for (const Case& each : cases) {
    server_->reset();
    sleeps_.clear();
    jitter_bounds_.clear();
    server_->script("POST /v1/x",
                    send_replies({{{"status", 429}, {"headers", send_header("retry-after", each.retry_after)}},
                                  {{"status", 200}, {"body", "ok"}}}));
    EXPECT_EQ(post("/v1/x"), "ok");
    EXPECT_EQ(sleeps_, each.sleeps) << each.retry_after;
    EXPECT_TRUE(jitter_bounds_.empty()) << "no jitter on a Retry-After wait";
  }
}

TEST_F(ProviderSend, TheFinalStatusCarriesItsRetryAfterInMilliseconds) {
  ProviderClientConfig once = config_;
  once.max_attempts = 1;
  struct Case {
    std::string retry_after;
    std::optional<std::uint64_t> milliseconds;
  };
  const Case cases[] = {
      {"3", 3000},
      {"Sun, 06 Nov 1994 08:49:47 GMT", 10'000},
      {"soon", std::nullopt},
      {"3\xC3\xA9", std::nullopt},  // not visible ASCII
      // Past what nanoseconds hold, still whole milliseconds in 64 bits.
      {"9223372037", 9'223'372'037'000},
      {"18446744073709551", 18'446'744'073'709'551'000u},
      // Seconds whose milliseconds do not fit in 64 bits: no delay at all.
      {"18446744073709552", std::nullopt},
      {"18446744073709551615", std::nullopt},
  };
  for (const Case& each : cases) {
    server_->script("POST /v1/x",
                    send_replies({{{"status", 429}, {"headers", send_header("Retry-After", each.retry_after)}}}));
    try {
      runtime::block_on(runtime::shared_runtime(), post_json_with_retry(*http_, once, "anthropic", "POST",
                                                                        server_->url("/v1/x"), {}, "{}", clock_));
      ADD_FAILURE() << "the post succeeded";
    } catch (const ProviderError& error) {
      const auto& status = std::get<ProviderError::Status>(error.failure());
      EXPECT_EQ(status.retry_after_ms, each.milliseconds) << each.retry_after;
      EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_429_RATE_LIMIT");
    }
  }
  EXPECT_TRUE(sleeps_.empty());
}

TEST_F(ProviderSend, ARetryAfterThatIsNotADelayLeavesTheExponentialWait) {
  for (const std::string value : {"later", "18446744073709551615"}) {
    server_->reset();
    jitter_bounds_.clear();
    server_->script("POST /v1/x", send_replies({{{"status", 503}, {"headers", send_header("retry-after", value)}},
                                                {{"status", 200}, {"body", "ok"}}}));
    EXPECT_EQ(post("/v1/x"), "ok");
    EXPECT_EQ(jitter_bounds_, (std::vector<std::uint64_t>{100})) << value;
  }
}

TEST_F(ProviderSend, TheBodyCapAcceptsExactlyTheLimitAndReportsTheReplyStatusPastIt) {
  const std::uint64_t limit = config_.max_response_bytes;
  EXPECT_EQ(limit, 16u * 1024 * 1024);
  server_->script("POST /v1/x", send_replies({{{"status", 200}, {"body_size", limit}}}));
  EXPECT_EQ(post("/v1/x").size(), limit);

  // One byte more fails, never retried, even on a retryable status.
  for (const int status : {200, 500}) {
    server_->reset();
    server_->script("POST /v1/x", send_replies({{{"status", status}, {"body_size", limit + 1}}, {{"status", 200}}}));
    EXPECT_EQ(failure_of_post("/v1/x").failure(),
              ProviderError::Failure(ProviderError::Upstream{"openai", static_cast<std::uint16_t>(status),
                                                             "response body exceeded 16777216 bytes"}));
    EXPECT_EQ(server_->requests().size(), 1u);
  }
  // Without a length announced, the cap is found while reading.
  server_->reset();
  server_->script("POST /v1/x", send_replies({{{"status", 201},
                                               {"chunks", Json::array({{{"data", std::string(600, 'a')}},
                                                                       {{"data", std::string(600, 'b')}}})}}}));
  ProviderClientConfig small = config_;
  small.max_response_bytes = 1000;
  try {
    runtime::block_on(runtime::shared_runtime(),
                      post_json_with_retry(*http_, small, "google", "POST", server_->url("/v1/x"), {}, "{}", clock_));
    ADD_FAILURE() << "the post succeeded";
  } catch (const ProviderError& error) {
    EXPECT_EQ(error.failure(),
              ProviderError::Failure(ProviderError::Upstream{"google", 201, "response body exceeded 1000 bytes"}));
  }
}

TEST_F(ProviderSend, InvalidUtf8InTheReplyBecomesReplacementCharacters) {
  // "a", a lone continuation byte, "b", a cut-off three-byte sequence.
  server_->script("POST /v1/x", send_replies({{{"status", 200},
                                               {"body_hex",
                                                "6180"
                                                "62"
                                                "e282"}}}));
  EXPECT_EQ(post("/v1/x"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  server_->script("POST /v1/x", send_replies({{{"status", 404}, {"body_hex", "ff"}}}));
  EXPECT_EQ(std::get<ProviderError::Status>(failure_of_post("/v1/x").failure()).body, "\xEF\xBF\xBD");
}

TEST_F(ProviderSend, TheBodyGoesOutAsJsonWithTheClientsDefaultHeaders) {
  ProviderHeaders headers;
  headers.emplace_back("Content-Type", "text/plain");
  headers.emplace_back("authorization", "Bearer sk-test", true);
  server_->script("POST /v1/x", send_replies({{{"status", 200}, {"body", "ok"}}}));
  post("/v1/x", std::move(headers), R"({"a":1})");
  const Json request = server_->requests().at(0);
  EXPECT_EQ(request.at("method"), "POST");
  const Json& seen = request.at("headers");
  EXPECT_EQ(header_value(seen, "content-type"), "application/json");
  EXPECT_EQ(header_value(seen, "user-agent"), "drune-providers/0.1.1");
  EXPECT_EQ(header_value(seen, "accept"), "*/*");
  EXPECT_EQ(header_value(seen, "authorization"), "Bearer sk-test");
  const auto body = text::base64_decode(request.at("body_b64").get<std::string>());
  EXPECT_EQ(std::string(body.begin(), body.end()), R"({"a":1})");

  // A caller's own user agent stays the only one; a retry sends the same.
  ProviderHeaders own;
  own.emplace_back("User-Agent", "mine/1");
  server_->script("POST /v1/x", send_replies({{{"status", 500}}, {{"status", 200}, {"body", "ok"}}}));
  post("/v1/x", std::move(own));
  for (const std::size_t index : {1u, 2u}) {
    int agents = 0;
    for (const Json& pair : recorded_headers(index)) agents += pair[0] == "user-agent" ? 1 : 0;
    EXPECT_EQ(agents, 1);
    EXPECT_EQ(header_value(recorded_headers(index), "user-agent"), "mine/1");
  }
}

TEST_F(ProviderSend, TransportFailuresAreNotRetried) {
  // A port nobody listens on: bind one, then close it.
  velk::testing::FakeServer::Options options;
  options.plain = true;
  std::string closed_url;
  {
    velk::testing::FakeServer gone(options);
    closed_url = gone.url("/v1/x");
  }
  try {
    runtime::block_on(runtime::shared_runtime(),
                      post_json_with_retry(*http_, config_, "kuv", "POST", closed_url, {}, "{}", clock_));
    ADD_FAILURE() << "the post succeeded";
  } catch (const ProviderError& error) {
    ASSERT_TRUE(std::holds_alternative<ProviderError::Connect>(error.failure())) << error.what();
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_503_CONNECT");
    EXPECT_TRUE(std::string_view(error.what()).starts_with("kuv connection failed: "));
  }
  EXPECT_TRUE(sleeps_.empty());
}

TEST_F(ProviderSend, AUrlWithoutHostOrSchemeOrInClearElsewhereIsRefusedBeforeAnythingIsSent) {
  // Every name curl could make of these URLs leads to one plain peer, so
  // that whatever left would be recorded there.
  velk::testing::FakeServer::Options options;
  options.plain = true;
  velk::testing::FakeServer plain(options);
  const std::string peer = "127.0.0.1:" + std::to_string(plain.port());
  net::HttpClientOptions routed;
  for (const char* name : {"v1", "models.example.com"}) {
    routed.connect_to.push_back(std::string(name) + ":80:" + peer);
  }
  const ProviderHttpClientHandle http = build_provider_http_client(config_, routed);
  const std::string invalid = "openai authentication failed: base_url is not a valid URL";
  const std::pair<std::string, std::string> cases[] = {
      {"/v1/x", invalid},  // an empty base URL
      {"https://", invalid},
      {"http:///v1/x", invalid},             // "http://" before the path
      {"models.example.com/v1/x", invalid},  // no scheme: curl would guess http
      {"http:/models.example.com/v1/x", invalid},
      {"http://models.example.com/v1/x", "openai authentication failed: base_url must use https scheme"},
  };
  for (const auto& [url, outcome] : cases) {
    ProviderHeaders headers;
    headers.emplace_back("authorization", "Bearer sk-secret", true);
    try {
      runtime::block_on(runtime::shared_runtime(),
                        post_json_with_retry(*http, config_, "openai", "POST", url, std::move(headers), "{}", clock_));
      ADD_FAILURE() << url << ": the post succeeded";
    } catch (const ProviderError& error) {
      EXPECT_EQ(error.what(), outcome) << url;
      EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_401_AUTH") << url;
    }
  }
  EXPECT_TRUE(plain.requests().empty()) << plain.requests().dump();
  // The same peer, named as this machine, is reached in plain HTTP.
  plain.script("POST /v1/x", send_replies({{{"status", 200}, {"body", "ok"}}}));
  EXPECT_EQ(runtime::block_on(runtime::shared_runtime(), post_json_with_retry(*http, config_, "openai", "POST",
                                                                              plain.url("/v1/x"), {}, "{}", clock_)),
            "ok");
  EXPECT_EQ(plain.requests().size(), 1u);
}

TEST_F(ProviderSend, AStalledReplyEndsWithTheRequestTimeOut) {
  ProviderClientConfig quick = config_;
  quick.request_timeout = 400ms;
  server_->script("POST /v1/x", send_replies({{{"status", 200}, {"delay", 5}}, {{"status", 200}, {"delay", 5}}}));
  const auto started = std::chrono::steady_clock::now();
  try {
    runtime::block_on(runtime::shared_runtime(),
                      post_json_with_retry(*http_, quick, "vertex", "POST", server_->url("/v1/x"), {}, "{}", clock_));
    ADD_FAILURE() << "the post succeeded";
  } catch (const ProviderError& error) {
    EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::Timeout{"vertex"}));
    EXPECT_STREQ(error.what(), "vertex request timed out");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  EXPECT_EQ(server_->requests().size(), 1u);
}

TEST_F(ProviderSend, ARawRequestKeepsTheTextOfAnyOneJsonValue) {
  const auto post_json = [&] {
    const Json body = Json::parse(R"({"z":[1.5,null],"a":{}})");
    return std::get<RawJsonText>(runtime::block_on(
        runtime::shared_runtime(), post_raw_request(*http_, config_, "anthropic", server_->url("/raw"), {}, body)));
  };
  const std::pair<std::string, std::string> replies[] = {
      {" [1, {\"b\": null}] \n", R"([1, {"b": null}])"},
      {"\r\n\t{\"n\": 2.50, \"big\": 123456789012345678901234567890, \"e\": 1E+2}",
       R"({"n": 2.50, "big": 123456789012345678901234567890, "e": 1E+2})"},
      {"-0.0", "-0.0"},
      {"\"\\u00e9\"", R"("\u00e9")"},
  };
  for (const auto& [reply, kept] : replies) {
    server_->script("POST /raw", send_replies({{{"status", 200}, {"body", reply}}}));
    EXPECT_EQ(post_json().text, kept);
  }
  const auto sent = text::base64_decode(server_->requests().at(0).at("body_b64").get<std::string>());
  EXPECT_EQ(std::string(sent.begin(), sent.end()), R"({"z":[1.5,null],"a":{}})");
  const std::pair<std::string, std::string> failures[] = {
      {"ab", "anthropic response decode failed: expected value at line 1 column 1"},
      {"", "anthropic response decode failed: EOF while parsing a value at line 1 column 0"},
      {"{} x", "anthropic response decode failed: trailing characters at line 1 column 4"},
  };
  for (const auto& [reply, text] : failures) {
    server_->script("POST /raw", send_replies({{{"status", 200}, {"body", reply}}}));
    try {
      post_json();
      ADD_FAILURE() << reply;
    } catch (const ProviderError& error) {
      EXPECT_STREQ(error.what(), text.c_str());
      EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_502_DECODE");
    }
  }
}

TEST_F(ProviderSend, GenerateContentSendsTheGeminiBodyAndReadsTheReply) {
  GoogleGenerateContentRequest request;
  request.contents.push_back(GoogleContent{"user", {GooglePart(GoogleTextPart{"where am I"})}});
  const std::string url = server_->url("/v1beta/models/gemini-2.5-flash:generateContent");
  const auto call = [&] {
    return runtime::block_on(runtime::shared_runtime(),
                             vertex_generate_content(*http_, config_, "google", url, send_gemini_key(), request));
  };
  const GoogleGenerateContentResponse reply = call();
  ASSERT_EQ(reply.candidates.size(), 1u);
  ASSERT_EQ(reply.candidates[0].content.parts.size(), 1u);
  EXPECT_EQ(std::get<GoogleTextPart>(reply.candidates[0].content.parts[0]).text, "echo: where am I");
  const Json sent = Json::parse([&] {
    const auto bytes = text::base64_decode(server_->requests().at(0).at("body_b64").get<std::string>());
    return std::string(bytes.begin(), bytes.end());
  }());
  EXPECT_EQ(sent.at("contents").at(0).at("parts").at(0).at("text"), "where am I");

  server_->script("POST /v1beta/models/gemini-2.5-flash:generateContent",
                  send_replies({{{"status", 200}, {"body", R"({"candidates": 3})"}}}));
  try {
    call();
    ADD_FAILURE() << "read a reply that is no Gemini reply";
  } catch (const ProviderError& error) {
    EXPECT_TRUE(std::holds_alternative<ProviderError::Decode>(error.failure())) << error.what();
    EXPECT_TRUE(std::string_view(error.what()).starts_with("google response decode failed: invalid type: integer `3`"))
        << error.what();
  }
}

TEST_F(ProviderSend, AStreamedGeminiReplyFromThePeerSplitsIntoItsChunks) {
  GoogleGenerateContentRequest request;
  request.contents.push_back(GoogleContent{"user", {GooglePart(GoogleTextPart{"one two"})}});
  std::string body;
  write_google_generate_content_request_text(request, body);
  const std::string reply = runtime::block_on(
      runtime::shared_runtime(),
      post_json_with_retry(*http_, config_, "google", "POST",
                           server_->url("/v1beta/models/gemini-2.5-flash:streamGenerateContent?alt=sse"),
                           send_gemini_key(), body, clock_));
  const auto chunks = gemini_stream_events("google", reply);
  std::string joined;
  for (const auto& chunk : chunks) joined += std::get<GoogleTextPart>(chunk.candidates.at(0).content.parts.at(0)).text;
  EXPECT_EQ(chunks.size(), 3u);
  EXPECT_EQ(joined, "echo: one two");
}

TEST_F(ProviderSend, ABrokenChunkInAStreamedReplyFailsTheWholeStream) {
  const std::string good = R"(data: {"candidates":[{"content":{"role":"model","parts":[{"text":"a"}]}}]})";
  server_->script("POST /v1beta/models/m:streamGenerateContent",
                  send_replies({{{"status", 200},
                                 {"chunks", Json::array({{{"data", good + "\n\n"}},
                                                         {{"data", R"(data: {"candidates":[{"content":)"
                                                                   "\n"},
                                                          {"delay", 0.05}},
                                                         {{"data", good + "\n\n"}}})}}}));
  const std::string reply = post("/v1beta/models/m:streamGenerateContent?alt=sse");
  try {
    gemini_stream_events("vertex", reply);
    ADD_FAILURE() << "read a broken stream";
  } catch (const ProviderError& error) {
    EXPECT_STREQ(error.what(), "vertex response decode failed: EOF while parsing a value at line 1 column 26");
  }
}

}  // namespace
}  // namespace velk::drune
