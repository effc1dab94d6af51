#include "drune/vertex/vertex_client.hpp"

#include "base/failure/read_error.hpp"
#include "drune/providers/endpoints.hpp"
#include "drune/providers/gemini_stream.hpp"
#include "drune/providers/provider_send.hpp"
#include "drune/providers/raw_request.hpp"
#include "drune/providers/request_body.hpp"

namespace velk::drune {
namespace {

constexpr std::string_view kVertexProvider = "vertex";

}  // namespace

VertexClient::VertexClient(VertexClientSettings settings, std::unique_ptr<GoogleTokenSource> tokens,
                           ProviderClientConfig config, net::HttpClientOptions transport)
    : settings_(std::move(settings)),
      tokens_(std::move(tokens)),
      config_(std::move(config)),
      http_(build_provider_http_client(config_, std::move(transport))) {}

std::string VertexClient::url(std::string_view method, const std::optional<std::string>& model) const {
  return vertex_endpoint(settings_.base_url, settings_.project, settings_.location, model.value_or(settings_.model),
                         method);
}

runtime::Task<ProviderResponse> VertexClient::call(ProviderRequest request) const {
  const std::string provider(kVertexProvider);
  if (auto* generate = std::get_if<GoogleGenerateContentRequest>(&request)) {
    std::string url = this->url("generateContent", generate->model);
    ProviderHeaders headers = co_await tokens_->vertex_auth_headers();
    co_return co_await vertex_generate_content(*http_, config_, provider, std::move(url), std::move(headers),
                                               std::move(*generate));
  }
  if (const auto* predict = std::get_if<VertexPredictRequest>(&request)) {
    std::string url = this->url("predict");
    ProviderHeaders headers = co_await tokens_->vertex_auth_headers();
    std::string body = written_request_body(kVertexProvider, [predict](std::string& out) {
      record::TextSink sink(out, record::TextSink::Layout::Compact);
      record::Codec<VertexPredictRequest>::write(sink, *predict);
    });
    const std::string text = co_await post_json_with_retry(*http_, config_, provider, "POST", std::move(url),
                                                           std::move(headers), std::move(body));
    try {
      co_return record::read_from_text<VertexPredictResponse>(text);
    } catch (const ReadError& error) {
      throw decode_error_from_json(kVertexProvider, error);
    }
  }
  if (const auto* raw = std::get_if<RawV1>(&request)) {
    std::string url = this->url("predict") + "/raw";
    ProviderHeaders headers = co_await tokens_->vertex_auth_headers();
    co_return co_await post_raw_request(*http_, config_, provider, std::move(url), std::move(headers), raw->body);
  }
  throw variant_mismatch_error(request.kind(), kVertexProvider);
}

runtime::Task<ProviderStream> VertexClient::stream(ProviderRequest request) const {
  const auto* generate = std::get_if<GoogleGenerateContentRequest>(&request);
  if (generate == nullptr) throw variant_mismatch_error(request.kind(), kVertexProvider);
  std::string url = this->url(kStreamGenerateContentMethod, generate->model);
  std::string body = written_request_body(
      kVertexProvider, [generate](std::string& out) { write_google_generate_content_request_text(*generate, out); });
  ProviderHeaders headers = co_await tokens_->vertex_auth_headers();
  const std::string text = co_await post_json_with_retry(*http_, config_, std::string(kVertexProvider), "POST",
                                                         std::move(url), std::move(headers), std::move(body));
  co_return gemini_stream_events(kVertexProvider, text);
}

}  // namespace velk::drune
