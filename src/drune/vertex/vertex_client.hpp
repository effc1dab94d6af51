#pragma once

// The provider client of Vertex AI: Gemini's generateContent exchange (and
// its stream) and text embeddings through predict, addressed by project,
// location and publisher model, authenticated with a Google access token.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "drune/google_auth/google_token_source.hpp"
#include "drune/providers/client_settings.hpp"
#include "drune/providers/provider_client.hpp"
#include "drune/providers/provider_error.hpp"
#include "drune/providers/provider_http_client.hpp"

namespace velk::drune {

class VertexClient final : public ProviderClient {
 public:
  // The token source gives the headers of every request; `transport` as for
  // build_provider_http_client, whose failures this throws.
  VertexClient(VertexClientSettings settings, std::unique_ptr<GoogleTokenSource> tokens,
               ProviderClientConfig config = {}, net::HttpClientOptions transport = {});

  // "gemini_generate_content" (generateContent, the Gemini reply),
  // "vertex_predict" (predict, the predict reply) and "raw_v1" (the body
  // posted as it is to the predict URL followed by "/raw", the reply's JSON
  // value). Other kinds are refused with VariantMismatch before a token is
  // asked for. Fails with the token source's failures, the send's, or Decode
  // "vertex" for a body that cannot be written or a reply that does not read.
  runtime::Task<ProviderResponse> call(ProviderRequest request) const override;
  // "gemini_generate_content" alone (streamGenerateContent asked for as an
  // event stream): every chunk of the whole reply, one record a "data:" line.
  runtime::Task<ProviderStream> stream(ProviderRequest request) const override;
  ProviderName name() const override { return ProviderName{ProviderName::Kind::Vertex, {}}; }

  // The URL of a method for the client's project and location, and for the
  // model given (a generate-content request's own), else the client's.
  std::string url(std::string_view method, const std::optional<std::string>& model = std::nullopt) const;

 private:
  VertexClientSettings settings_;
  std::unique_ptr<GoogleTokenSource> tokens_;
  ProviderClientConfig config_;
  ProviderHttpClientHandle http_;
};

}  // namespace velk::drune
