#include "drune/providers/google_client.hpp"

#include <utility>
#include <variant>

#include "base/failure/read_error.hpp"
#include "drune/providers/client_headers.hpp"
#include "drune/providers/endpoints.hpp"
#include "drune/providers/gemini_stream.hpp"
#include "drune/providers/provider_send.hpp"
#include "drune/providers/raw_request.hpp"
#include "drune/providers/request_body.hpp"

namespace velk::drune {
namespace {

constexpr std::string_view kGoogleProvider = "google";

GoogleBatchEmbedResponse read_google_batch_embed_reply(std::string_view text) {
  try {
    return record::read_from_text<GoogleBatchEmbedResponse>(text);
  } catch (const ReadError& error) {
    throw decode_error_from_json(kGoogleProvider, error);
  }
}

}  // namespace

GoogleClient::GoogleClient(GeminiClientSettings settings, ProviderClientConfig config,
                           net::HttpClientOptions transport_options)
    : settings_(std::move(settings)),
      config_(std::move(config)),
      http_(build_provider_http_client(config_, std::move(transport_options))) {}

runtime::Task<ProviderResponse> GoogleClient::call(ProviderRequest request) const {
  switch (request.kind()) {
    case ProviderRequestKind::GeminiGenerateContent: {
      auto& generate = std::get<GoogleGenerateContentRequest>(request);
      std::string url =
          gemini_endpoint(settings_.base_url, generate.model.value_or(settings_.model), "generateContent");
      ProviderHeaders headers = gemini_auth_headers(settings_.api_key);
      co_return ProviderResponse(co_await vertex_generate_content(
          *http_, config_, std::string(kGoogleProvider), std::move(url), std::move(headers), std::move(generate)));
    }
    case ProviderRequestKind::GoogleBatchEmbed:
      co_return co_await batch_embed(std::get<GoogleBatchEmbedRequest>(request));
    case ProviderRequestKind::RawV1:
      co_return co_await post_raw_request(*http_, config_, std::string(kGoogleProvider), settings_.base_url + "/raw",
                                          gemini_auth_headers(settings_.api_key), std::get<RawV1>(request).body);
    default: throw variant_mismatch_error(request.kind(), kGoogleProvider);
  }
}

runtime::Task<ProviderResponse> GoogleClient::batch_embed(const GoogleBatchEmbedRequest& request) const {
  std::string url = gemini_endpoint(settings_.base_url, settings_.model, "batchEmbedContents");
  ProviderHeaders headers = gemini_auth_headers(settings_.api_key);
  std::string body = written_request_body(kGoogleProvider, [&request](std::string& out) {
    record::TextSink sink(out, record::TextSink::Layout::Compact);
    record::Codec<GoogleBatchEmbedRequest>::write(sink, request);
  });
  const std::string text = co_await post_json_with_retry(*http_, config_, std::string(kGoogleProvider), "POST",
                                                         std::move(url), std::move(headers), std::move(body));
  co_return ProviderResponse(read_google_batch_embed_reply(text));
}

runtime::Task<ProviderStream> GoogleClient::stream(ProviderRequest request) const {
  if (request.kind() != ProviderRequestKind::GeminiGenerateContent) {
    throw variant_mismatch_error(request.kind(), kGoogleProvider);
  }
  const auto& generate = std::get<GoogleGenerateContentRequest>(request);
  std::string body = written_request_body(
      kGoogleProvider, [&generate](std::string& out) { write_google_generate_content_request_text(generate, out); });
  std::string url =
      gemini_endpoint(settings_.base_url, generate.model.value_or(settings_.model), kStreamGenerateContentMethod);
  ProviderHeaders headers = gemini_auth_headers(settings_.api_key);
  const std::string text = co_await post_json_with_retry(*http_, config_, std::string(kGoogleProvider), "POST",
                                                         std::move(url), std::move(headers), std::move(body));
  co_return ProviderStream(gemini_stream_events(kGoogleProvider, text));
}

}  // namespace velk::drune
