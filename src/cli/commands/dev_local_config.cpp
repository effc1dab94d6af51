#include "cli/commands/dev_local_config.hpp"

#include <optional>
#include <string>

#include "cli/commands/cli_client.hpp"
#include "cli/error/cli_error.hpp"
#include "client/config/global_config.hpp"
#include "client/home/config_home.hpp"
#include "client/home/credentials_file.hpp"
#include "client/home/saved_logins.hpp"
#include "client/home/store_file.hpp"

namespace velk::cli {
namespace {

client::GlobalConfig load_config_for_dev(const client::EnvSource& env) {
  try {
    return client::load_global_config(env);
  } catch (const client::ClientError&) {
    throw CliError(CliErrorKind::ServerDev,
                   {"local config",
                    "config.toml is invalid; correct it or use a separate VELK_CONFIG_HOME; no server setup has run"});
  }
}

// Refuses a saved login for the server that belongs to another tenant.
void check_saved_login(const std::filesystem::path& home, const client::GlobalConfig& config, std::string_view tenant,
                       std::string_view server_url) {
  const std::string origin = accepted_server_origin(server_url);
  std::optional<std::string_view> selected_tenant;
  if (config.client && config.client->tenant) selected_tenant = *config.client->tenant;
  std::optional<client::SavedLogin> login;
  try {
    login = client::find_saved_login(client::StoreFile::credentials(home), origin, selected_tenant);
  } catch (const client::ClientError& error) {
    throw cli_error_from_client_error(error);
  }
  if (login && login->tenant_key != tenant) {
    throw CliError(CliErrorKind::ServerDev,
                   {"saved login",
                    "an unrelated login for this endpoint is preserved; use a separate VELK_CONFIG_HOME for local "
                    "setup"});
  }
}

}  // namespace

bool check_local_config_for_dev(std::string_view tenant, std::string_view server_url) {
  const auto env = client::EnvSource::process();
  // config.toml first: reading credentials.toml checks it as well, and an
  // invalid one is reported as such.
  const client::GlobalConfig config = load_config_for_dev(env);
  std::optional<net::SensitiveText> api_key;
  try {
    api_key = client::load_credentials_file();
  } catch (const client::ClientError& error) {
    throw cli_error_from_client_error(error);
  }
  if (const auto home = client::resolve_config_home(env)) check_saved_login(*home, config, tenant, server_url);
  const bool points_here = config.client && config.client->http_url && *config.client->http_url == server_url;
  return points_here && api_key.has_value();
}

}  // namespace velk::cli
