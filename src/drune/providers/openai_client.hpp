#pragma once

// The OpenAI provider client: chat completions, Responses, embeddings and
// the raw pass-through, each sent once through the shared send (with its
// retries) and read into the dialect's reply records; chat completions and
// Responses also as event streams, read whole once the reply has ended.

#include "drune/providers/client_headers.hpp"
#include "drune/providers/client_settings.hpp"
#include "drune/providers/provider_client.hpp"
#include "drune/providers/provider_http_client.hpp"

namespace velk::drune {

class OpenAiClient final : public ProviderClient {
 public:
  // Builds the HTTP client (build_provider_http_client, whose failures it
  // throws; the settings' key is zeroed then as always). Every client of the
  // system is built with the default configuration; tests shorten its times
  // and name the certificate authority of their loopback peer.
  explicit OpenAiClient(OpenAiClientSettings settings, const ProviderClientConfig& config = {},
                        net::HttpClientOptions transport_options = {});

  // By request kind: chat completions to "<base URL>/chat/completions",
  // Responses to "/responses", embeddings to "/embeddings", each read as its
  // reply record; a raw request's JSON body to "/raw", the reply kept as the
  // text of its one JSON value. The base URL and the path are joined as they
  // are. The body goes out as the request holds it ("stream" included).
  // Throws ProviderError "openai": VariantMismatch for another kind (nothing
  // sent), the header set's failure, Decode for a body that cannot be
  // written or a reply that is not the record, and the send's failures
  // unchanged.
  runtime::Task<ProviderResponse> call(ProviderRequest request) const override;
  // Chat completions and Responses, sent as call sends them; the reply read
  // as an event stream into chunks or events (openai_stream.hpp). Every
  // other kind fails with VariantMismatch before anything is sent.
  runtime::Task<ProviderStream> stream(ProviderRequest request) const override;
  ProviderName name() const override { return ProviderName{ProviderName::Kind::OpenAi, {}}; }

 private:
  // Posts the body to the base URL followed by `path`, with the client's
  // headers, and gives the reply text.
  runtime::Task<std::string> post(std::string_view path, ProviderHeaders headers, std::string body) const;

  OpenAiClientSettings settings_;
  ProviderClientConfig config_;
  ProviderHttpClientHandle http_;
};

}  // namespace velk::drune
