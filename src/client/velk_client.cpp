#include "client/velk_client.hpp"

#include <utility>

#include "client/config/credential_chain.hpp"
#include "client/config/global_config.hpp"
#include "client/error/client_error.hpp"
#include "drune/providers/provider_http_client.hpp"

namespace velk::client {
namespace {

// The state's current token, a ClientError converted to the platform error
// it stands for.
runtime::Task<net::SensitiveText> platform_access_token(TokenState& state) {
  try {
    co_return co_await current_access_token(state);
  } catch (const ClientError& error) {
    throw error.to_velk_error();
  }
}

}  // namespace

VelkClient::VelkClient(std::string origin, std::chrono::milliseconds timeout, std::shared_ptr<PlatformHttp> http,
                       std::shared_ptr<TokenState> token_state, GrpcConfig grpc_config)
    : origin_(std::move(origin)),
      timeout_(timeout),
      http_(std::move(http)),
      token_state_(std::move(token_state)),
      grpc_config_(std::move(grpc_config)) {}

VelkClient build_client(ClientConfig config, net::HttpClientOptions transport_options) {
  TokenCredential credential = credential_chain(config);
  auto http = std::make_shared<PlatformHttp>(std::move(transport_options));
  std::shared_ptr<TokenState> token_state = read_default_credentials(config, std::move(credential), http);
  const std::string origin = validate_http_config(config.http_config);
  if (drune::tls_provider_conflicts()) throw http_transport_failure(std::string(drune::kTlsProviderConflict));
  const std::chrono::milliseconds timeout(config.http_config.timeout_ms);
  return VelkClient(origin, timeout, std::move(http), std::move(token_state), std::move(config.grpc_config));
}

VelkClient ambient_client(const EnvSource& env, net::HttpClientOptions transport_options) {
  const GlobalConfig global = load_global_config(env);
  return build_client(resolve_client_config(env, global.client.value_or(ClientSection{}), std::nullopt),
                      std::move(transport_options));
}

runtime::Task<net::SensitiveText> client_access_token(const VelkClient& client) {
  co_return co_await platform_access_token(client.token_state());
}

runtime::Task<VelkClient> connect_authenticated(const VelkClient& client) {
  { const net::SensitiveText token = co_await client_access_token(client); }
  co_return client;
}

runtime::Task<VelkClient> connect_ambient_client(net::HttpClientOptions transport_options) {
  std::optional<VelkClient> built;
  try {
    built.emplace(ambient_client(EnvSource::process(), std::move(transport_options)));
  } catch (const ClientError& error) {
    throw error.to_velk_error();
  }
  co_return co_await connect_authenticated(*built);
}

runtime::Task<VelkClient> client_on_behalf_of(const VelkClient& actor, net::SensitiveText subject_token,
                                              TokenAudience audience) {
  auto token_state = std::make_shared<TokenState>(
      actor.token_state_->oauth(), OnBehalfOfCredential{std::move(subject_token), actor.token_state_, audience},
      actor.token_state_->request_timeout());
  { const net::SensitiveText first_token = co_await platform_access_token(*token_state); }
  co_return VelkClient(actor.origin_, actor.timeout_, actor.http_, std::move(token_state), actor.grpc_config_);
}

}  // namespace velk::client
