#pragma once

// Whether the configuration home can take the local server's setup.

#include <string_view>

namespace velk::cli {

// Checks the configuration home before `velk server dev` sets anything up:
// credentials.toml and config.toml must read, the server URL must pass the
// HTTP check, and a saved login for that server must belong to `tenant`.
// True when config.toml already points its client at `server_url` (byte for
// byte) and a default API key is stored. Throws CliError: the converted
// client failure, or ServerDev of stage "local config" or "saved login".
bool check_local_config_for_dev(std::string_view tenant, std::string_view server_url);

}  // namespace velk::cli
