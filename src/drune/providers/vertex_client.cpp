#include "drune/providers/vertex_client.hpp"

#include "base/error/read_error.hpp"
#include "base/error/write_error.hpp"
#include "base/json/json_writer.hpp"
#include "base/json/value_depth.hpp"
#include "drune/providers/endpoints.hpp"
#include "drune/providers/gemini_stream.hpp"
#include "drune/providers/provider_send.hpp"

namespace velk::drune {
namespace {

constexpr std::string_view kVertexProvider = "vertex";

ProviderError vertex_refusal(const ProviderRequest& request) {
  return ProviderError(
      ProviderError::VariantMismatch{std::string(request_variant_name(request.kind())), std::string(kVertexProvider)});
}

// Runs a writer of a request body; a failure to write becomes Decode.
template <class Write>
std::string vertex_written_body(Write write) {
  std::string body;
  body.reserve(128);
  try {
    write(body);
  } catch (const WriteError& error) {
    throw decode_error_from_json(kVertexProvider, error);
  } catch (const json::ValueTooDeepError& error) {
    throw decode_error_from_json(kVertexProvider, error);
  }
  return body;
}

}  // namespace

VertexClient::VertexClient(VertexClientSettings settings, std::unique_ptr<GoogleTokenSource> tokens,
                           ProviderClientConfig config, net::HttpClientOptions transport)
    : settings_(std::move(settings)),
      tokens_(std::move(tokens)),
      config_(std::move(config)),
      http_(build_provider_http_client(config_, std::move(transport))) {}

std::string VertexClient::url(std::string_view method) const {
  return vertex_endpoint(settings_.base_url, settings_.project, settings_.location, settings_.model, method);
}

runtime::Task<ProviderResponse> VertexClient::call(ProviderRequest request) const {
  const std::string provider(kVertexProvider);
  if (auto* generate = std::get_if<GoogleGenerateContentRequest>(&request)) {
    std::string url = this->url("generateContent");
    ProviderHeaders headers = co_await tokens_->vertex_auth_headers();
    co_return co_await vertex_generate_content(*http_, config_, provider, std::move(url), std::move(headers),
                                               std::move(*generate));
  }
  if (const auto* predict = std::get_if<VertexPredictRequest>(&request)) {
    std::string url = this->url("predict");
    ProviderHeaders headers = co_await tokens_->vertex_auth_headers();
    std::string body = vertex_written_body([predict](std::string& out) {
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
    std::string body = vertex_written_body([raw](std::string& out) { json::append_compact_json(out, raw->body); });
    std::string url = this->url("predict") + "/raw";
    ProviderHeaders headers = co_await tokens_->vertex_auth_headers();
    const Json reply =
        co_await provider_post_json(*http_, config_, provider, std::move(url), std::move(headers), std::move(body));
    co_return raw_json_text_of(reply);
  }
  throw vertex_refusal(request);
}

runtime::Task<ProviderStream> VertexClient::stream(ProviderRequest request) const {
  const auto* generate = std::get_if<GoogleGenerateContentRequest>(&request);
  if (generate == nullptr) throw vertex_refusal(request);
  std::string url = this->url("streamGenerateContent");
  std::string body = vertex_written_body(
      [generate](std::string& out) { write_google_generate_content_request_text(*generate, out); });
  ProviderHeaders headers = co_await tokens_->vertex_auth_headers();
  const std::string text = co_await post_json_with_retry(*http_, config_, std::string(kVertexProvider), "POST",
                                                         std::move(url), std::move(headers), std::move(body));
  co_return gemini_stream_events(kVertexProvider, text);
}

}  // namespace velk::drune
