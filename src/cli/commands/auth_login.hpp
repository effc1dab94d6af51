#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/auth_args.hpp"

namespace velk::cli {

// `velk auth login`: the OAuth 2.0 device flow (RFC 8628) for one tenant,
// kept as a saved login of the configuration home. Shows the user code and
// the verification URL on standard error, opens the URL unless told not to
// (only an https URL, or http to a loopback host), polls until the user
// decides, saves the login under the store lock and prints where it signed
// in. Exit status 0, or 130 when interrupted while polling (nothing saved).
// Throws CliError or a platform error. Never prints a token.
runtime::Task<std::uint8_t> device_login(LoginArgs args);

}  // namespace velk::cli
