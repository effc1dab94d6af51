// Streamed OpenAI replies: how the event-stream text splits into chunks and
// events, and the client's stream operation against a loopback peer whose
// streams are built with the OpenAI SDK's event types.

#include "drune/providers/openai_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime/shared_runtime.hpp"
#include "base/text/base64.hpp"
#include "drune/providers/openai_bodies.hpp"
#include "drune/providers/openai_client.hpp"
#include "drune/providers/provider_error.hpp"
#include "support/fake_server.hpp"

namespace velk::drune {
namespace {

const std::string kStreamChunk =
    R"({"id":"c","object":"chat.completion.chunk","created":1,"model":"m","choices":[{"index":0,"delta":{"content":"x"}}]})";

std::string openai_stream_chunk_saying(std::string_view content) {
  return R"({"id":"c","object":"chat.completion.chunk","created":1,"model":"m","choices":[{"index":0,"delta":{"content":")" +
         std::string(content) + R"("}}]})";
}

// The contents of the chunks a reply splits into, or the failure's text.
std::string openai_stream_outcome(std::string_view reply) {
  try {
    std::string contents;
    for (const auto& chunk : openai_chat_stream_chunks(reply)) {
      contents += "[" + chunk.choices.at(0).delta.content.value_or("-") + "]";
    }
    return contents;
  } catch (const ProviderError& error) {
    return error.what();
  }
}

TEST(OpenAiStreamSplit, DataLinesArePayloadsAndEverythingElseIsPassedOver) {
  const std::string a = openai_stream_chunk_saying("a");
  const std::string b = openai_stream_chunk_saying("b");
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"data: [DONE]", ""},
      {"\n\ndata: [DONE]\n\n", ""},
      // What a provider sends when the request did not ask for a stream.
      {R"({"id":"c","object":"chat.completion","choices":[]})", ""},
      {"data:" + a + "\n", "[a]"},
      {"data:     " + a + "   \n", "[a]"},
      {"  \tdata: " + a + "\n", "[a]"},
      {"DATA: " + a + "\ndata : " + a + "\n", ""},
      {": a comment\nevent: chunk\nid: 7\nretry: 10\ndata: " + a + "\n\n", "[a]"},
      {"data: " + a + "\r\n\r\ndata: " + b, "[a][b]"},
      {"data: " + a + "\ndata: [DONE]\ndata: " + b + "\n", "[a][b]"},
      {"data: [DONE]   \ndata: " + a + "\n", "[a]"},
      {"data:\ndata:   \n", ""},
  };
  for (const auto& [reply, outcome] : cases) EXPECT_EQ(openai_stream_outcome(reply), outcome) << reply;
}

TEST(OpenAiStreamSplit, OneBadPayloadFailsTheWholeReplyAtItsColumn) {
  const std::string a = openai_stream_chunk_saying("a");
  const std::pair<std::string, std::string> cases[] = {
      {"data: " + a + "\ndata: [done]\n", "openai response decode failed: expected value at line 1 column 2"},
      {"data: " + a + "\ndata: {\"id\":\"c\",\"object\":\"o\",\"created\":1,\"model\":\"m\"}\n",
       "openai response decode failed: missing field `choices` at line 1 column 47"},
      // One event written over two data lines: each line is read alone.
      {"data: {\"id\":\"c\",\n"
       "data: \"choices\":[]}\n",
       "openai response decode failed: EOF while parsing a value at line 1 column 10"},
      {"data: " + a + " x\n",
       "openai response decode failed: trailing characters at line 1 column " + std::to_string(a.size() + 2)},
      // An error object in place of an event.
      {"data: " + a + "\ndata: {\"error\":{\"message\":\"overloaded\"}}\n",
       "openai response decode failed: missing field `id` at line 1 column 34"},
      // A carriage return alone ends no line.
      {"data: " + a + "\rdata: " + a + "\n",
       "openai response decode failed: trailing characters at line 1 column " + std::to_string(a.size() + 2)},
  };
  for (const auto& [reply, outcome] : cases) EXPECT_EQ(openai_stream_outcome(reply), outcome) << reply;

  try {
    openai_responses_stream_events("data: {\"error\":{\"message\":\"overloaded\"}}\n");
    ADD_FAILURE() << "read an error object as an event";
  } catch (const ProviderError& error) {
    EXPECT_STREQ(error.what(), "openai response decode failed: missing field `type` at line 1 column 34");
  }
}

TEST(OpenAiStreamSplit, ReplacementCharactersDecodeInsideStringsAndFailOutside) {
  // The send has replaced the bad bytes by then.
  EXPECT_EQ(openai_stream_outcome("data: " + openai_stream_chunk_saying("a\xEF\xBF\xBD") + "\n"), "[a\xEF\xBF\xBD]");
  EXPECT_EQ(openai_stream_outcome("data: \xEF\xBF\xBD" + kStreamChunk + "\n"),
            "openai response decode failed: expected value at line 1 column 1");
}

TEST(OpenAiStreamSplit, ResponsesEventsKeepTheirOrderAndAnEventOfAnotherKindIsPassedOver) {
  const std::string reply =
      "event: response.output_text.delta\n"
      R"(data: {"item_id":"m","output_index":0,"delta":"Hi","type":"response.output_text.delta"})"
      "\n\n"
      "event: response.content_part.done\n"
      R"(data: {"type":"response.content_part.done","item_id":"m","part":{}})"
      "\n\n"
      R"(data: ["response.function_call_arguments.done","fc","{}"])"
      "\n\n"
      "data: [DONE]\n";
  const auto events = openai_responses_stream_events(reply);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<OpenAiOutputTextDeltaEvent>(events[0]),
            (OpenAiOutputTextDeltaEvent{.item_id = "m", .output_index = 0, .delta = "Hi"}));
  EXPECT_EQ(std::get<OpenAiFunctionCallArgumentsDoneEvent>(events[1]).arguments, "{}");

  for (const char* bad :
       {R"({"type":"response.output_text.delta","item_id":"m","delta":"x"})",
        R"({"type":"response.output_text.delta","item_id":"m","output_index":-1,"delta":"x"})",
        R"({"type":"response.output_item.added","output_index":0,"item":{"type":"web_search_call"}})"}) {
    EXPECT_THROW(openai_responses_stream_events(reply + "data: " + bad + "\n"), ProviderError) << bad;
  }
}

Json openai_stream_replies(std::initializer_list<Json> list) {
  Json all = Json::array();
  for (const Json& reply : list) all.push_back(reply);
  return all;
}

class OpenAiClientStream : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    velk::testing::FakeServer::Options options;
    options.dialect = "model_providers";
    server_ = new velk::testing::FakeServer(options);
    OpenAiClientSettings settings = OpenAiClientSettings::with_api_key("sk-stream");
    settings.base_url = server_->url("/v1");
    client_ = new OpenAiClient(std::move(settings), ProviderClientConfig{}, net::HttpClientOptions{server_->ca_file()});
  }
  static void TearDownTestSuite() {
    delete client_;
    delete server_;
  }
  void SetUp() override { server_->reset(); }

  static ProviderStream stream(ProviderRequest request) {
    return runtime::block_on(runtime::shared_runtime(), client_->stream(std::move(request)));
  }

  static ProviderError stream_failure(ProviderRequest request) {
    try {
      stream(std::move(request));
    } catch (const ProviderError& error) {
      return error;
    }
    ADD_FAILURE() << "the stream succeeded";
    return ProviderError(ProviderError::Timeout{"none"});
  }

  static OpenAiChatRequest chat(std::string text) {
    OpenAiChatRequest request;
    request.model = "gpt-test";
    OpenAiChatMessage message;
    message.role = "user";
    message.content = OpenAiMessageContent(std::move(text));
    request.messages.push_back(std::move(message));
    request.stream = true;
    request.stream_options = OpenAiStreamOptions{.include_usage = true, .include_obfuscation = std::nullopt};
    return request;
  }

  static std::string sent_body() {
    const auto bytes = text::base64_decode(server_->requests().at(0).at("body_b64").get<std::string>());
    return std::string(bytes.begin(), bytes.end());
  }

  static inline velk::testing::FakeServer* server_ = nullptr;
  static inline OpenAiClient* client_ = nullptr;
};

TEST_F(OpenAiClientStream, AStreamedChatReplyComesBackAsItsChunksInOrder) {
  const OpenAiChatRequest request = chat("one two three");
  const auto chunks = std::get<std::vector<OpenAiChatStreamChunk>>(stream(request));
  // The role, "echo: ", three words, then the finish with the usage.
  ASSERT_EQ(chunks.size(), 6u);
  EXPECT_EQ(chunks[0].choices.at(0).delta.role, "assistant");
  std::string joined;
  for (const auto& chunk : chunks) joined += chunk.choices.at(0).delta.content.value_or("");
  EXPECT_EQ(joined, "echo: one two three");
  EXPECT_EQ(chunks[5].choices.at(0).finish_reason, "stop");
  EXPECT_EQ(chunks[5].usage.value().total_tokens, 5u);
  EXPECT_EQ(chunks[4].usage, std::nullopt);
  EXPECT_EQ(server_->requests().at(0).at("target"), "/v1/chat/completions");
  // Sent as the request holds it: the stream settings are the caller's.
  EXPECT_EQ(sent_body(), write_openai_chat_request_body(request));
  EXPECT_NE(sent_body().find(R"("stream":true,"stream_options":{"include_usage":true})"), std::string::npos);
}

TEST_F(OpenAiClientStream, AStreamedResponsesReplyComesBackAsItsEvents) {
  OpenAiResponsesRequest request;
  request.model = "gpt-test";
  request.input = OpenAiResponsesInput(std::string("a b"));
  request.stream = true;
  const auto events = std::get<std::vector<OpenAiResponsesStreamEvent>>(stream(request));
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(std::get<OpenAiResponseCreatedEvent>(events[0]).response.status, "in_progress");
  std::string joined;
  for (std::size_t i = 1; i < 4; ++i) joined += std::get<OpenAiOutputTextDeltaEvent>(events[i]).delta;
  EXPECT_EQ(joined, "echo: a b");
  const auto& completed = std::get<OpenAiResponseCompletedEvent>(events[4]).response;
  EXPECT_EQ(completed.usage.value().total_tokens, 5u);
  EXPECT_EQ(server_->requests().at(0).at("target"), "/v1/responses");
}

TEST_F(OpenAiClientStream, OnlyChatAndResponsesStreamAndNothingElseIsSent) {
  const std::pair<ProviderRequest, std::string> refused[] = {
      {OpenAiEmbeddingsRequest{}, "openai_embeddings"},
      {AnthropicMessagesRequest{}, "anthropic_message"},
      {GoogleGenerateContentRequest{}, "gemini_generate_content"},
      {GoogleBatchEmbedRequest{}, "google_batch_embed"},
      {VertexPredictRequest{}, "vertex_predict"},
      {KuvRequest{}, "kuv_system_one"},
      {RawV1{ProviderName{}, Json::object()}, "raw_v1"},
  };
  for (const auto& [request, kind] : refused) {
    const ProviderError error = stream_failure(request);
    EXPECT_EQ(std::string(error.what()), "request variant " + kind + " does not match provider openai");
    EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_400_VARIANT_MISMATCH");
  }
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(OpenAiClientStream, ABadEventFailsTheWholeStreamAndNothingPartialIsReturned) {
  const std::string good = "data: " + kStreamChunk + "\n\n";
  server_->script("POST /v1/chat/completions",
                  openai_stream_replies(
                      {{{"status", 200},
                        {"headers", Json::array({Json::array({"content-type", "text/event-stream"})})},
                        {"chunks", Json::array({{{"data", good}},
                                                {{"data", "data: {\"id\":\"c\",\"choices\":[}\n\n"}, {"delay", 0.05}},
                                                {{"data", good + "data: [DONE]\n\n"}}})}}}));
  const ProviderError error = stream_failure(chat("x"));
  EXPECT_STREQ(error.what(), "openai response decode failed: expected value at line 1 column 22");
  EXPECT_EQ(provider_error_code(error), "DRUNE_PROVIDERS_502_DECODE");
}

TEST_F(OpenAiClientStream, StreamsAreRetriedAndBoundedLikeCalls) {
  server_->script("POST /v1/chat/completions", openai_stream_replies({{{"status", 502}}}));
  EXPECT_EQ(std::get<std::vector<OpenAiChatStreamChunk>>(stream(chat("again"))).size(), 4u);
  EXPECT_EQ(server_->requests().size(), 2u);

  server_->script("POST /v1/chat/completions",
                  openai_stream_replies({{{"status", 429}}, {{"status", 429}}, {{"status", 429}}}));
  EXPECT_EQ(std::get<ProviderError::Status>(stream_failure(chat("x")).failure()).status, 429);

  server_->script("POST /v1/chat/completions",
                  openai_stream_replies({{{"status", 200}, {"body_size", 16 * 1024 * 1024 + 1}}}));
  EXPECT_EQ(stream_failure(chat("x")).failure(),
            ProviderError::Failure(ProviderError::Upstream{"openai", 200, "response body exceeded 16777216 bytes"}));

  // A bad byte inside a payload's string is read as U+FFFD.
  std::string hex;
  for (const unsigned char c : "data: " + openai_stream_chunk_saying("a\xff") + "\n") {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  server_->script("POST /v1/chat/completions", openai_stream_replies({{{"status", 200}, {"body_hex", hex}}}));
  const auto chunks = std::get<std::vector<OpenAiChatStreamChunk>>(stream(chat("x")));
  EXPECT_EQ(chunks.at(0).choices.at(0).delta.content, "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace velk::drune
