// The Anthropic Messages client against a loopback peer that answers with
// the Anthropic SDK's own types: calls, streams, the raw pass-through, and
// every way a call fails.

#include "drune/providers/anthropic_client.hpp"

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

constexpr std::string_view kAnthropicRoute = "POST /v1/messages";

AnthropicMessagesRequest anthropic_request(std::string_view user_text, std::optional<bool> stream = std::nullopt) {
  Json body = {
      {"model", "claude-test"},
      {"messages", Json::array({{{"role", "user"},
                                 {"content", Json::array({{{"type", "text"}, {"text", std::string(user_text)}}})}}})},
      {"max_tokens", 64}};
  if (stream) body["stream"] = *stream;
  return read_anthropic_messages_request_value(body);
}

class AnthropicClientPeer : public ProviderPeerSuite {
 protected:
  static AnthropicClientSettings settings(std::string_view key = "sk-ant-test") {
    AnthropicClientSettings settings = AnthropicClientSettings::with_api_key(key);
    settings.base_url = server_->url("");
    return settings;
  }
  static AnthropicClient client(AnthropicClientSettings settings, ProviderClientConfig config = quick_config()) {
    return AnthropicClient(std::move(settings), std::move(config), peer_transport());
  }

  // The text the stream's deltas carry, joined.
  static std::string streamed_text(const std::vector<AnthropicStreamEvent>& events) {
    std::string text;
    for (const AnthropicStreamEvent& event : events) {
      if (const auto* delta = std::get_if<AnthropicContentBlockDeltaEvent>(&event)) {
        text += std::get<AnthropicTextDelta>(delta->delta).text;
      }
    }
    return text;
  }
};

TEST_F(AnthropicClientPeer, ACallPostsTheBodyAsItIsAndReadsTheMessage) {
  const AnthropicClient anthropic = client(settings());
  EXPECT_EQ(anthropic.name(), (ProviderName{ProviderName::Kind::Anthropic, {}}));
  const AnthropicMessagesRequest request = anthropic_request("hello there");
  const ProviderResponse response = peer_call(anthropic, request);

  const auto& message = std::get<AnthropicMessagesResponse>(response);
  EXPECT_EQ(message.id, "msg_fake");
  EXPECT_EQ(message.model, "claude-test");
  EXPECT_EQ(message.stop_reason, AnthropicStopReason::EndTurn);
  EXPECT_EQ(message.usage, (AnthropicUsage{3, 2, 0, 0}));
  EXPECT_EQ(response_text(response), "echo: hello there");

  const Json sent = server_->requests().at(0);
  EXPECT_EQ(sent.at("method"), "POST");
  EXPECT_EQ(sent.at("target"), "/v1/messages");
  EXPECT_EQ(peer_header_value(sent, "x-api-key"), "sk-ant-test");
  EXPECT_EQ(peer_header_value(sent, "anthropic-version"), "2023-06-01");
  EXPECT_EQ(peer_header_value(sent, "anthropic-beta"), "<none>");
  EXPECT_EQ(peer_header_value(sent, "content-type"), "application/json");
  // Written as the request holds it: no "stream" member is added.
  std::string written;
  write_anthropic_messages_request_text(request, written);
  EXPECT_EQ(peer_body(sent), written);
  EXPECT_EQ(written.find("\"stream\""), std::string::npos);
}

TEST_F(AnthropicClientPeer, TheVersionAndBetaTextsAndTheBaseUrlAsConfigured) {
  AnthropicClientSettings configured = settings();
  configured.version = "2099-01-01";
  configured.beta = "tools-2099";
  configured.base_url += "/";  // not repaired
  server_->script("POST //v1/messages", peer_replies({{{"status", 404}, {"body", "not here"}}}));
  const ProviderError error = peer_failure([&] { peer_call(client(configured), anthropic_request("x")); });
  EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::Status{"anthropic", 404, "not here", std::nullopt}));
  EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_400_BAD_REQUEST");
  const Json sent = server_->requests().at(0);
  EXPECT_EQ(sent.at("target"), "//v1/messages");
  EXPECT_EQ(peer_header_value(sent, "anthropic-version"), "2099-01-01");
  EXPECT_EQ(peer_header_value(sent, "anthropic-beta"), "tools-2099");
}

TEST_F(AnthropicClientPeer, AnEmptyKeyIsSentEmptyAndTheServiceRefusesIt) {
  const ProviderError error = peer_failure([&] { peer_call(client(settings("")), anthropic_request("x")); });
  ASSERT_TRUE(std::holds_alternative<ProviderError::Status>(error.failure())) << error.what();
  EXPECT_EQ(std::get<ProviderError::Status>(error.failure()).status, 401);
  EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_401_AUTH");
  EXPECT_EQ(peer_header_value(server_->requests().at(0), "x-api-key"), "");
}

TEST_F(AnthropicClientPeer, AStreamGivesEveryEventOfTheReplyInOrder) {
  const AnthropicClient anthropic = client(settings());
  const ProviderStream stream = peer_stream(anthropic, anthropic_request("one two three", true));
  const auto& events = std::get<std::vector<AnthropicStreamEvent>>(stream);
  ASSERT_GE(events.size(), 8u);
  EXPECT_TRUE(std::holds_alternative<AnthropicMessageStartEvent>(events.front()));
  EXPECT_TRUE(std::holds_alternative<AnthropicContentBlockStartEvent>(events[1]));
  EXPECT_TRUE(std::holds_alternative<AnthropicPingEvent>(events[2]));
  EXPECT_TRUE(std::holds_alternative<AnthropicMessageStopEvent>(events.back()));
  const auto& closing = std::get<AnthropicMessageDeltaEvent>(events[events.size() - 2]);
  EXPECT_EQ(closing.delta.stop_reason, AnthropicStopReason::EndTurn);
  EXPECT_EQ(closing.usage, (AnthropicMessageDeltaUsage{std::nullopt, 2, 0, 0}));
  EXPECT_EQ(streamed_text(events), "echo: one two three");
  EXPECT_NE(peer_body(server_->requests().at(0)).find(R"("stream":true)"), std::string::npos);
}

TEST_F(AnthropicClientPeer, AStreamKeepsErrorEventsAndFailsOnABadOne) {
  const AnthropicClient anthropic = client(settings());
  const std::string error_event = R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})";
  // 0xFF inside a text reaches the event as U+FFFD.
  const std::string delta_hex =
      peer_hex(R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"a)") + "ff" +
      peer_hex("\"}}\n");
  server_->script(
      kAnthropicRoute,
      peer_replies(
          {{{"status", 200}, {"body", "event: error\ndata: " + error_event + "\n\n"}},
           {{"status", 200}, {"body_hex", delta_hex}},
           {{"status", 200},
            {"chunks", Json::array({{{"data", "event: ping\ndata: {\"type\":\"ping\"}\n\n"}},
                                    {{"data", "data: {\"type\":\"ping\",\"type\":\"ping\"}\n"}, {"delay", 0.05}}})}}}));

  const auto errors = std::get<std::vector<AnthropicStreamEvent>>(peer_stream(anthropic, anthropic_request("x", true)));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(std::get<AnthropicErrorEvent>(errors[0]).error.at("type"), "overloaded_error");

  EXPECT_EQ(
      streamed_text(std::get<std::vector<AnthropicStreamEvent>>(peer_stream(anthropic, anthropic_request("x", true)))),
      "a\uFFFD");

  const ProviderError bad = peer_failure([&] { peer_stream(anthropic, anthropic_request("x", true)); });
  EXPECT_STREQ(bad.what(), "anthropic response decode failed: duplicate field `type` at line 1 column 21");
  EXPECT_EQ(provider_error_code(bad), "DRUNE_PROVIDERS_502_DECODE");
}

TEST_F(AnthropicClientPeer, UnservedKindsAreRefusedBeforeAnythingIsSent) {
  const AnthropicClient anthropic = client(settings());
  const std::pair<ProviderRequest, std::string> refused[] = {
      {OpenAiChatRequest{}, "openai_chat_completion"},
      {OpenAiResponsesRequest{}, "openai_responses"},
      {OpenAiEmbeddingsRequest{}, "openai_embeddings"},
      {GoogleGenerateContentRequest{}, "gemini_generate_content"},
      {GoogleBatchEmbedRequest{}, "google_batch_embed"},
      {VertexPredictRequest{}, "vertex_predict"},
      {KuvRequest{}, "kuv_system_one"},
  };
  for (const auto& [request, sent] : refused) {
    for (const bool streamed : {false, true}) {
      const ProviderError error = peer_failure([&, &request = request] {
        if (streamed) {
          peer_stream(anthropic, request);
        } else {
          peer_call(anthropic, request);
        }
      });
      EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::VariantMismatch{sent, "anthropic"}));
      EXPECT_EQ(error.what(), "request variant " + sent + " does not match provider anthropic");
      EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_400_VARIANT_MISMATCH");
    }
  }
  // A raw request is served by a call, not by a stream.
  const ProviderError raw = peer_failure([&] { peer_stream(anthropic, RawV1{ProviderName{}, Json::object()}); });
  EXPECT_STREQ(raw.what(), "request variant raw_v1 does not match provider anthropic");
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(AnthropicClientPeer, AHeaderOrBodyThatCannotBeWrittenFailsBeforeSending) {
  for (const AnthropicClientSettings& broken : {settings("sk-ant-test\n"), [&] {
                                                  AnthropicClientSettings beta = settings();
                                                  beta.beta = std::string("a\x7f");
                                                  return beta;
                                                }()}) {
    for (const bool streamed : {false, true}) {
      const AnthropicClient anthropic = client(broken);
      const ProviderError error = peer_failure([&] {
        if (streamed) {
          peer_stream(anthropic, anthropic_request("x", true));
        } else {
          peer_call(anthropic, anthropic_request("x"));
        }
      });
      EXPECT_EQ(error.failure(),
                ProviderError::Failure(ProviderError::Decode{"anthropic", "failed to parse header value"}));
      EXPECT_STREQ(error.what(), "anthropic response decode failed: failed to parse header value");
    }
  }
  AnthropicMessagesRequest deep = anthropic_request("x");
  deep.tool_choice = velk::testing::nested_arrays(200);
  const ProviderError error = peer_failure([&] { peer_call(client(settings()), deep); });
  EXPECT_STREQ(error.what(), "anthropic response decode failed: JSON value nested deeper than 128 levels");
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(AnthropicClientPeer, RepliesThatAreNoMessageFailAsDecode) {
  const AnthropicClient anthropic = client(settings());
  server_->script(kAnthropicRoute,
                  peer_replies({{{"status", 200},
                                 {"body", R"({"id":"m","type":"message","role":"assistant","model":"c","content":[],)"
                                          R"("stop_reason":"paused","usage":{"input_tokens":1,"output_tokens":1}})"}},
                                {{"status", 200}, {"body", ""}}}));
  const std::pair<ProviderRequest, std::string> cases[] = {
      {anthropic_request("x"),
       "anthropic response decode failed: unknown variant `paused`, expected one of `end_turn`, `max_tokens`, "
       "`stop_sequence`, `tool_use`, `pause_turn`, `refusal` at line 1 column 93"},
      {anthropic_request("x"), "anthropic response decode failed: EOF while parsing a value at line 1 column 0"},
      // A request asking for a stream gets one, which a call cannot read.
      {anthropic_request("x", true), "anthropic response decode failed: expected value at line 1 column 1"},
  };
  for (const auto& [request, text] : cases) {
    const ProviderError error = peer_failure([&, &request = request] { peer_call(anthropic, request); });
    EXPECT_EQ(error.what(), text);
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_502_DECODE");
  }
}

TEST_F(AnthropicClientPeer, ARawRequestGoesToTheRawPathWhateverItsProvider) {
  const AnthropicClient anthropic = client(settings());
  server_->script("POST /raw",
                  peer_replies({{{"status", 200}, {"body", " [1, \"two\", 2.50, 123456789012345678901234567890] \n"}},
                                {{"status", 200}, {"body", "42"}},
                                {{"status", 200}, {"body", "hello"}}}));
  const RawV1 raw{ProviderName{ProviderName::Kind::Google, {}}, Json::parse(R"({"z":1,"a":[true]})")};
  // The reply's own text, without the white space around it.
  EXPECT_EQ(std::get<RawJsonText>(peer_call(anthropic, raw)).text,
            R"([1, "two", 2.50, 123456789012345678901234567890])");
  EXPECT_EQ(std::get<RawJsonText>(peer_call(anthropic, raw)).text, "42");
  EXPECT_STREQ(peer_failure([&] { peer_call(anthropic, raw); }).what(),
               "anthropic response decode failed: expected value at line 1 column 1");
  const Json sent = server_->requests().at(0);
  EXPECT_EQ(sent.at("target"), "/raw");
  EXPECT_EQ(peer_body(sent), R"({"z":1,"a":[true]})");
  EXPECT_EQ(peer_header_value(sent, "x-api-key"), "sk-ant-test");
}

TEST_F(AnthropicClientPeer, RetryableStatusesAreSentAgain) {
  const AnthropicClient anthropic = client(settings());
  server_->script(kAnthropicRoute, peer_replies({{{"status", 503}}, {{"status", 429}}}));
  EXPECT_EQ(response_text(peer_call(anthropic, anthropic_request("again"))), "echo: again");
  EXPECT_EQ(server_->requests().size(), 3u);

  // A stream is sent again the same way.
  server_->reset();
  server_->script(kAnthropicRoute, peer_replies({{{"status", 500}}}));
  EXPECT_FALSE(
      std::get<std::vector<AnthropicStreamEvent>>(peer_stream(anthropic, anthropic_request("a", true))).empty());
  EXPECT_EQ(server_->requests().size(), 2u);
  EXPECT_EQ(peer_body(server_->requests().at(0)), peer_body(server_->requests().at(1)));
}

TEST_F(AnthropicClientPeer, TheFinalStatusNamesItsCodeAndRetryAfter) {
  const AnthropicClient anthropic = client(settings());
  // An HTTP date thirty seconds ahead (whole seconds, so 29 to 30 of them).
  const std::time_t ahead = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + 30s);
  char date[64];
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&ahead));
  struct Case {
    int status;
    std::string retry_after;
    std::size_t sends;
    std::string code;
  };
  const Case cases[] = {
      {429, "3", 3, "DRUNE_PROVIDERS_429_RATE_LIMIT"}, {429, date, 3, "DRUNE_PROVIDERS_429_RATE_LIMIT"},
      {401, "", 1, "DRUNE_PROVIDERS_401_AUTH"},        {403, "", 1, "DRUNE_PROVIDERS_401_AUTH"},
      {408, "", 3, "DRUNE_PROVIDERS_408_TIMEOUT"},     {529, "", 3, "DRUNE_PROVIDERS_5XX_UPSTREAM"},
      {400, "", 1, "DRUNE_PROVIDERS_400_BAD_REQUEST"},
  };
  for (const Case& each : cases) {
    server_->reset();
    Json reply = {{"status", each.status}, {"body", R"({"type":"error"})"}};
    if (!each.retry_after.empty()) reply["headers"] = peer_header("retry-after", each.retry_after);
    server_->script(kAnthropicRoute, peer_replies({reply, reply, reply}));
    const ProviderError error = peer_failure([&] { peer_call(anthropic, anthropic_request("x")); });
    ASSERT_TRUE(std::holds_alternative<ProviderError::Status>(error.failure())) << error.what();
    const auto& status = std::get<ProviderError::Status>(error.failure());
    EXPECT_EQ(status.status, each.status);
    EXPECT_EQ(status.body, R"({"type":"error"})");
    EXPECT_EQ(error.what(), "anthropic answered HTTP " + std::to_string(each.status));
    EXPECT_EQ(provider_error_code(error), each.code);
    EXPECT_EQ(server_->requests().size(), each.sends) << each.status;
    if (each.retry_after == "3") {
      EXPECT_EQ(status.retry_after_ms, 3000u);
    } else if (!each.retry_after.empty()) {
      ASSERT_TRUE(status.retry_after_ms.has_value());
      EXPECT_GE(*status.retry_after_ms, 28'000u);
      EXPECT_LE(*status.retry_after_ms, 30'000u);
    } else {
      EXPECT_EQ(status.retry_after_ms, std::nullopt);
    }
  }
}

TEST_F(AnthropicClientPeer, ARetryAfterOfOneSecondIsWaited) {
  ProviderClientConfig config;  // the 2 s cap of every client
  config.retry_base_delay = 1ms;
  const AnthropicClient anthropic = client(settings(), config);
  server_->script(kAnthropicRoute, peer_replies({{{"status", 429}, {"headers", peer_header("retry-after", "1")}}}));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(response_text(peer_call(anthropic, anthropic_request("patient"))), "echo: patient");
  EXPECT_GE(std::chrono::steady_clock::now() - started, 1s);
}

TEST_F(AnthropicClientPeer, TransportFailures) {
  ProviderClientConfig config = quick_config();
  config.request_timeout = 400ms;
  const AnthropicClient anthropic = client(settings(), config);

  // A reply that never comes, and one that stalls in its body.
  server_->script(
      kAnthropicRoute,
      peer_replies({{{"status", 200}, {"delay", 5}},
                    {{"status", 200},
                     {"chunks", Json::array({{{"data", "event: ping\n"}}, {{"data", "data: "}, {"delay", 5}}})}}}));
  for (const bool streamed : {false, true}) {
    const ProviderError error = peer_failure([&] {
      if (streamed) {
        peer_stream(anthropic, anthropic_request("x", true));
      } else {
        peer_call(anthropic, anthropic_request("x"));
      }
    });
    EXPECT_EQ(error.failure(), ProviderError::Failure(ProviderError::Timeout{"anthropic"}));
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_408_TIMEOUT");
  }
  EXPECT_EQ(server_->requests().size(), 2u);  // time-outs are not sent again

  // A body over the 16 MiB cap; exactly the cap is read (and is no message).
  const AnthropicClient patient = client(settings());
  const std::uint64_t cap = ProviderClientConfig{}.max_response_bytes;
  server_->script(kAnthropicRoute,
                  peer_replies({{{"status", 200}, {"body_size", cap + 1}}, {{"status", 200}, {"body_size", cap}}}));
  EXPECT_EQ(peer_failure([&] { peer_call(patient, anthropic_request("x")); }).failure(),
            ProviderError::Failure(ProviderError::Upstream{"anthropic", 200, "response body exceeded 16777216 bytes"}));
  EXPECT_STREQ(peer_failure([&] { peer_call(patient, anthropic_request("x")); }).what(),
               "anthropic response decode failed: expected value at line 1 column 1");

  // Nobody listening.
  std::string closed_url;
  {
    velk::testing::FakeServer::Options options;
    options.plain = true;
    velk::testing::FakeServer gone(options);
    closed_url = gone.url("");
  }
  AnthropicClientSettings nowhere = settings();
  nowhere.base_url = closed_url;
  const ProviderError refused = peer_failure([&] { peer_call(client(nowhere), anthropic_request("x")); });
  ASSERT_TRUE(std::holds_alternative<ProviderError::Connect>(refused.failure())) << refused.what();
  EXPECT_EQ(provider_error_code(refused), "DRUNE_PROVIDERS_503_CONNECT");
}

TEST_F(AnthropicClientPeer, InvalidUtf8InAReplyBecomesReplacementCharacters) {
  const std::string before =
      R"({"id":"m","type":"message","role":"assistant","model":"c","content":[{"type":"text","text":"a)";
  const std::string after = R"("}],"usage":{"input_tokens":1,"output_tokens":1}})";
  const std::string hex = peer_hex(before) + "ff80" + peer_hex(after);
  server_->script(kAnthropicRoute, peer_replies({{{"status", 200}, {"body_hex", hex}}}));
  EXPECT_EQ(response_text(peer_call(client(settings()), anthropic_request("x"))), "a\uFFFD\uFFFD");
}

}  // namespace
}  // namespace velk::drune
