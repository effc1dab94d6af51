#include "cli/commands/platform_client.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cli/error/cli_error.hpp"
#include "client/auth/token_endpoint.hpp"
#include "client/config/client_config.hpp"
#include "client/home/env_source.hpp"

namespace velk::cli {

runtime::Task<client::VelkClient> connect_platform_client(std::string_view server) {
  std::optional<std::string> value = client::EnvSource::process().get(kPlatformCredentialEnv);
  if (!value) throw CliError(CliErrorKind::NoPlatformCredential, {});
  const net::SensitiveText platform_credential(*value);
  std::fill(value->begin(), value->end(), '\0');

  std::string_view base_url = server;
  while (!base_url.empty() && base_url.back() == '/') base_url.remove_suffix(1);
  client::ClientConfig config{.http_config = {.base_url = std::string(base_url)},
                              // Nothing of the home or the environment: the
                              // exchanged token is the only credential.
                              .env = client::EnvSource::fixed({})};
  config.grpc_config.url = "http://127.0.0.1:50051";
  try {
    const std::string origin = client::validate_http_config(config.http_config);
    const client::OAuthClient oauth{origin, std::chrono::milliseconds(config.http_config.timeout_ms),
                                    std::make_shared<client::PlatformHttp>()};
    client::TokenResponse exchanged = co_await client::request_platform_token(oauth, platform_credential.view());
    config.credential = std::move(exchanged.access_token);
    co_return client::build_client(std::move(config));
  } catch (const client::ClientError& error) {
    throw error.to_velk_error();
  }
}

}  // namespace velk::cli
