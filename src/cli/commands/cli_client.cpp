#include "cli/commands/cli_client.hpp"

#include <memory>
#include <utility>
#include <variant>

#include "base/time/rfc3339_format.hpp"
#include "client/config/client_config.hpp"
#include "client/config/global_config.hpp"
#include "client/home/config_home.hpp"
#include "client/home/env_source.hpp"

namespace velk::cli {

CliError cli_error_from_client_error(const client::ClientError& error) {
  const auto& failure = error.failure();
  if (const auto* config = std::get_if<client::ClientError::ConfigInvalid>(&failure)) {
    return CliError(CliErrorKind::ClientConfigFailed, {config->field + ": " + config->reason});
  }
  if (const auto* transport = std::get_if<client::ClientError::Transport>(&failure)) {
    return CliError(CliErrorKind::ClientTransport, {transport->transport + ": " + transport->detail});
  }
  if (std::holds_alternative<client::ClientError::NoCredentials>(failure)) {
    return CliError(CliErrorKind::NoCredentials, {});
  }
  return CliError(error.to_velk_error());
}

client::VelkClient build_cli_client(std::optional<std::string_view> server) {
  const client::EnvSource env = client::EnvSource::process();
  try {
    const client::GlobalConfig global = client::load_global_config(env);
    client::ClientConfig config =
        client::resolve_client_config(env, global.client.value_or(client::ClientSection{}), server);
    client::validate_http_config(config.http_config);
    return client::build_client(std::move(config));
  } catch (const client::ClientError& error) {
    throw cli_error_from_client_error(error);
  }
}

std::string accepted_server_origin(std::string_view server) {
  try {
    return client::validate_http_config(client::HttpConfig{.base_url = std::string(server)});
  } catch (const client::ClientError& error) {
    throw cli_error_from_client_error(error);
  }
}

std::filesystem::path cli_config_home() {
  std::optional<std::filesystem::path> home = client::resolve_config_home(client::EnvSource::process());
  if (!home) {
    throw CliError(CliErrorKind::ClientConfigFailed, {"no Velk configuration directory: set VELK_CONFIG_HOME or HOME"});
  }
  return std::move(*home);
}

client::OAuthClient cli_oauth_client(std::string origin) {
  return client::OAuthClient{std::move(origin), std::chrono::milliseconds(30'000),
                             std::make_shared<client::PlatformHttp>()};
}

std::string utc_display_text(const time::UtcInstant& instant) {
  // 2026-03-01T12:00:00.250Z becomes 2026-03-01 12:00:00.250 UTC.
  std::string text = time::rfc3339_z_text(instant);
  const std::size_t separator = text.find('T');
  if (separator != std::string::npos) text[separator] = ' ';
  if (!text.empty() && text.back() == 'Z') text.pop_back();
  return text + " UTC";
}

}  // namespace velk::cli
