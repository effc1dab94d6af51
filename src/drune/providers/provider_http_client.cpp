#include "drune/providers/provider_http_client.hpp"

#include <curl/curl.h>

#include <algorithm>

#include "drune/providers/client_headers.hpp"
#include "drune/providers/provider_error.hpp"

namespace velk::drune {

ProviderHttpClient::ProviderHttpClient(std::string user_agent, net::HttpClientOptions options)
    : user_agent_(std::move(user_agent)), transport_(std::move(options)) {}

runtime::Task<net::HttpResponse> ProviderHttpClient::send_with_retry(net::HttpRequest request, net::RetryPolicy policy,
                                                                     const net::RetryClock& clock) {
  const bool has_user_agent =
      std::any_of(request.headers.begin(), request.headers.end(),
                  [](const net::HttpHeader& header) { return has_header_name(header, "user-agent"); });
  if (!has_user_agent) request.headers.emplace_back("user-agent", user_agent_);
  co_return co_await net::send_with_retry(transport_.get(), std::move(request), policy, clock);
}

bool tls_provider_conflicts() {
  // With one TLS backend built in, libcurl accepts its own and refuses any
  // other, before and after it has started alike.
  static const bool conflict = curl_global_sslset(CURLSSLBACKEND_OPENSSL, nullptr, nullptr) != CURLSSLSET_OK;
  return conflict;
}

ProviderHttpClientHandle build_provider_http_client(const ProviderClientConfig& config,
                                                    net::HttpClientOptions transport_options) {
  if (tls_provider_conflicts()) {
    throw ProviderError(ProviderError::Upstream{"transport", 0, std::string(kTlsProviderConflict)});
  }
  if (!is_valid_header_value(config.user_agent)) throw header_value_error("transport");
  transport_options.max_kept_connections = config.max_idle_per_host;
  return std::make_shared<ProviderHttpClient>(config.user_agent, std::move(transport_options));
}

}  // namespace velk::drune
