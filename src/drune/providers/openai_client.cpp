#include "drune/providers/openai_client.hpp"

#include <variant>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "drune/providers/openai_bodies.hpp"
#include "drune/providers/openai_stream.hpp"
#include "drune/providers/provider_send.hpp"
#include "drune/providers/raw_request.hpp"

namespace velk::drune {
namespace {

constexpr std::string_view kOpenAiProvider = "openai";

// The reply read straight from its text as one record.
template <typename Reply>
Reply openai_read_reply(std::string_view text) {
  try {
    return record::read_from_text<Reply>(text);
  } catch (const ReadError& error) {
    throw decode_error_from_json(kOpenAiProvider, error);
  }
}

}  // namespace

OpenAiClient::OpenAiClient(OpenAiClientSettings settings, const ProviderClientConfig& config,
                           net::HttpClientOptions transport_options)
    : settings_(std::move(settings)),
      config_(config),
      http_(build_provider_http_client(config_, std::move(transport_options))) {}

runtime::Task<std::string> OpenAiClient::post(std::string_view path, ProviderHeaders headers, std::string body) const {
  std::string url = settings_.base_url;
  url.append(path);
  co_return co_await post_json_with_retry(*http_, config_, std::string(kOpenAiProvider), "POST", std::move(url),
                                          std::move(headers), std::move(body));
}

// A call builds the headers before it writes the body; a stream writes the
// body first.
runtime::Task<ProviderResponse> OpenAiClient::call(ProviderRequest request) const {
  if (const auto* chat = std::get_if<OpenAiChatRequest>(&request)) {
    ProviderHeaders headers = openai_headers(settings_);
    std::string body = write_openai_chat_request_body(*chat);
    const std::string reply = co_await post("/chat/completions", std::move(headers), std::move(body));
    co_return openai_read_reply<OpenAiChatResponse>(reply);
  }
  if (const auto* responses = std::get_if<OpenAiResponsesRequest>(&request)) {
    ProviderHeaders headers = openai_headers(settings_);
    std::string body = write_openai_responses_request_body(*responses);
    const std::string reply = co_await post("/responses", std::move(headers), std::move(body));
    co_return openai_read_reply<OpenAiResponsesResponse>(reply);
  }
  if (const auto* embeddings = std::get_if<OpenAiEmbeddingsRequest>(&request)) {
    ProviderHeaders headers = openai_headers(settings_);
    std::string body = write_openai_embeddings_request_body(*embeddings);
    const std::string reply = co_await post("/embeddings", std::move(headers), std::move(body));
    co_return openai_read_reply<OpenAiEmbeddingsResponse>(reply);
  }
  if (const auto* raw = std::get_if<RawV1>(&request)) {
    co_return co_await post_raw_request(*http_, config_, std::string(kOpenAiProvider), settings_.base_url + "/raw",
                                        openai_headers(settings_), raw->body);
  }
  throw variant_mismatch_error(request.kind(), kOpenAiProvider);
}

runtime::Task<ProviderStream> OpenAiClient::stream(ProviderRequest request) const {
  if (const auto* chat = std::get_if<OpenAiChatRequest>(&request)) {
    std::string body = write_openai_chat_request_body(*chat);
    const std::string reply = co_await post("/chat/completions", openai_headers(settings_), std::move(body));
    co_return openai_chat_stream_chunks(reply);
  }
  if (const auto* responses = std::get_if<OpenAiResponsesRequest>(&request)) {
    std::string body = write_openai_responses_request_body(*responses);
    const std::string reply = co_await post("/responses", openai_headers(settings_), std::move(body));
    co_return openai_responses_stream_events(reply);
  }
  throw variant_mismatch_error(request.kind(), kOpenAiProvider);
}

}  // namespace velk::drune
