#pragma once

// What the networked command bodies share: the conversion of the client
// library's failures, the command's authenticated platform client, the
// configuration home, the OAuth client of a server and the printed form of
// an instant.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/time/utc_instant.hpp"
#include "cli/error/cli_error.hpp"
#include "client/auth/oauth_exchange.hpp"
#include "client/error/client_error.hpp"
#include "client/velk_client.hpp"

namespace velk::cli {

// ConfigInvalid: ClientConfigFailed "<field>: <reason>"; Transport:
// ClientTransport "<transport>: <detail>"; NoCredentials: NoCredentials; a
// saved login that cannot be used: Platform with its platform error.
CliError cli_error_from_client_error(const client::ClientError& error);

// The platform client of a command: config.toml of the home, the client
// configuration from it, the server argument (trailing "/" removed) and the
// environment, the HTTP check, the ambient credential chain. Throws the
// CliError of the first failure. Sends nothing.
client::VelkClient build_cli_client(std::optional<std::string_view> server);

// The accepted origin of a server text (the HTTP check of the client
// configuration). Throws the CliError of its refusal.
std::string accepted_server_origin(std::string_view server);

// The configuration home the environment names; ClientConfigFailed "no Velk
// configuration directory: set VELK_CONFIG_HOME or HOME" without one.
std::filesystem::path cli_config_home();

// The OAuth endpoints of an accepted origin, 30 seconds per request.
client::OAuthClient cli_oauth_client(std::string origin);

// 2026-03-01 12:00:00.250 UTC: the fraction only when it is not zero.
std::string utc_display_text(const time::UtcInstant& instant);

}  // namespace velk::cli
