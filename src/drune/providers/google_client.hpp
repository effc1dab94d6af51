#pragma once

// The client of the Gemini API.

#include <string>
#include <string_view>

#include "drune/providers/client_settings.hpp"
#include "drune/providers/provider_client.hpp"
#include "drune/providers/provider_http_client.hpp"

namespace velk::drune {

// A generate-content request goes to the model it names, else to the
// client's model; a batch embedding always to the client's model, whatever
// its elements name: "<base>/v1beta/models/<model>:<method>"
// (gemini_endpoint), the key in the "x-goog-api-key" header. `call` serves
// three request kinds:
//  - gemini_generate_content: generateContent (vertex_generate_content),
//    the reply read as a Gemini reply record;
//  - google_batch_embed: batchEmbedContents, the reply read as a
//    GoogleBatchEmbedResponse;
//  - raw_v1: the raw body posted to "<base>/raw"; any JSON reply is the
//    answer.
// `stream` serves gemini_generate_content alone: streamGenerateContent
// asked for as an event stream ("?alt=sse"), its reply read as one record a
// "data:" line (gemini_stream_events).
//
// Every failure is a ProviderError naming "google": VariantMismatch for
// another kind, before anything is sent; Decode for a key a header cannot
// hold, a body that cannot be written and a reply that cannot be read; the
// failures of the shared send unchanged. The client is shared read-only by
// any number of calls.
class GoogleClient final : public ProviderClient {
 public:
  // Builds the HTTP client (build_provider_http_client; its failure is
  // thrown, the settings' key zeroed). `transport_options` names the
  // certificate authority of test peers.
  explicit GoogleClient(GeminiClientSettings settings, ProviderClientConfig config = {},
                        net::HttpClientOptions transport_options = {});

  runtime::Task<ProviderResponse> call(ProviderRequest request) const override;
  runtime::Task<ProviderStream> stream(ProviderRequest request) const override;
  ProviderName name() const override { return ProviderName{ProviderName::Kind::Google, {}}; }

 private:
  runtime::Task<ProviderResponse> batch_embed(const GoogleBatchEmbedRequest& request) const;

  GeminiClientSettings settings_;
  ProviderClientConfig config_;
  ProviderHttpClientHandle http_;
};

}  // namespace velk::drune
