#pragma once

// The provider client of the kuv judging system: one JSON POST to
// "/v1/systemone" per judging request, authenticated with a bearer key. The
// service does not stream.

#include <string>

#include "drune/providers/client_settings.hpp"
#include "drune/providers/provider_client.hpp"
#include "drune/providers/provider_error.hpp"
#include "drune/providers/provider_http_client.hpp"

namespace velk::drune {

class KuvClient final : public ProviderClient {
 public:
  // Fails as build_provider_http_client does; the key is zeroed all the same.
  // `transport` as for build_provider_http_client.
  explicit KuvClient(KuvClientSettings settings, ProviderClientConfig config = {},
                     net::HttpClientOptions transport = {});

  // Serves "kuv_system_one" alone; any other kind is refused with
  // VariantMismatch before anything is sent. A key a header cannot hold
  // fails with Decode "kuv", "failed to parse header value"; the send's
  // failures pass unchanged; a reply that is not a kuv answer fails with
  // Decode "kuv" and the reader's text and position.
  runtime::Task<ProviderResponse> call(ProviderRequest request) const override;
  // Always BadRequest "kuv", "kuv does not stream"; nothing is sent.
  runtime::Task<ProviderStream> stream(ProviderRequest request) const override;
  ProviderName name() const override { return ProviderName{ProviderName::Kind::Kuv, {}}; }

  // The base URL without the slashes it ends with, then "/v1/systemone".
  std::string url() const;

 private:
  KuvClientSettings settings_;
  ProviderClientConfig config_;
  ProviderHttpClientHandle http_;
};

}  // namespace velk::drune
