#pragma once

// The client of the Anthropic Messages API.

#include "drune/providers/client_settings.hpp"
#include "drune/providers/provider_client.hpp"
#include "drune/providers/provider_http_client.hpp"

namespace velk::drune {

// `call` serves two request kinds:
//  - anthropic_message: the body written as it is (the client adds, drops
//    and changes nothing, "stream" included) and posted to the base URL
//    followed by "/v1/messages"; the reply is read as an
//    AnthropicMessagesResponse;
//  - raw_v1: the raw body posted to the base URL followed by "/raw" (its
//    own provider member is not consulted); any JSON reply is the answer.
// `stream` serves anthropic_message alone and gives every event of the
// reply (anthropic_stream_events). The base URL is used as configured: a
// trailing "/" is not repaired.
//
// Every failure is a ProviderError naming "anthropic": VariantMismatch for
// another kind, before anything is sent; Decode for a key, version or beta
// text a header cannot hold, a body that cannot be written and a reply that
// cannot be read; the failures of the shared send (post_json_with_retry)
// unchanged. The client is shared read-only by any number of calls.
class AnthropicClient final : public ProviderClient {
 public:
  // Builds the HTTP client (build_provider_http_client; its failure is
  // thrown, the settings' key zeroed). `transport_options` names the
  // certificate authority of test peers.
  explicit AnthropicClient(AnthropicClientSettings settings, ProviderClientConfig config = {},
                           net::HttpClientOptions transport_options = {});

  runtime::Task<ProviderResponse> call(ProviderRequest request) const override;
  runtime::Task<ProviderStream> stream(ProviderRequest request) const override;
  ProviderName name() const override { return ProviderName{ProviderName::Kind::Anthropic, {}}; }

 private:
  std::string url(std::string_view path) const { return settings_.base_url + std::string(path); }
  // Posts the Messages body and gives the reply text.
  runtime::Task<std::string> send_messages(const AnthropicMessagesRequest& request) const;

  AnthropicClientSettings settings_;
  ProviderClientConfig config_;
  ProviderHttpClientHandle http_;
};

}  // namespace velk::drune
