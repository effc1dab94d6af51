#include "client/velk_client.hpp"

#include <utility>

#include "client/config/credential_chain.hpp"
#include "client/error/client_error.hpp"
#include "drune/providers/provider_http_client.hpp"

namespace velk::client {

VelkClient::VelkClient(std::string origin, std::chrono::milliseconds timeout, std::shared_ptr<PlatformHttp> http,
                       std::shared_ptr<TokenState> token_state)
    : origin_(std::move(origin)), timeout_(timeout), http_(std::move(http)), token_state_(std::move(token_state)) {}

VelkClient build_client(ClientConfig config, net::HttpClientOptions transport_options) {
  TokenCredential credential = credential_chain(config);
  const std::string origin = validate_http_config(config.http_config);
  if (drune::tls_provider_conflicts()) throw http_transport_failure(std::string(drune::kTlsProviderConflict));
  const std::chrono::milliseconds timeout(config.http_config.timeout_ms);
  auto http = std::make_shared<PlatformHttp>(std::move(transport_options));
  auto token_state = std::make_shared<TokenState>(OAuthClient{origin, timeout, http}, std::move(credential), timeout);
  return VelkClient(origin, timeout, std::move(http), std::move(token_state));
}

runtime::Task<VelkClient> client_on_behalf_of(const VelkClient& actor, net::SensitiveText subject_token,
                                              TokenAudience audience) {
  auto token_state = std::make_shared<TokenState>(
      actor.token_state_->oauth(),
      OnBehalfOfCredential{std::move(subject_token), actor.token_state_, audience},
      actor.token_state_->request_timeout());
  try {
    const net::SensitiveText first_token = co_await current_access_token(*token_state);
  } catch (const ClientError& error) {
    throw error.to_velk_error();
  }
  co_return VelkClient(actor.origin_, actor.timeout_, actor.http_, std::move(token_state));
}

}  // namespace velk::client
