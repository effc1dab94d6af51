#pragma once

// The credential verbs of `velk auth`. Each returns exit status 0 or throws
// CliError or a platform error.

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/auth_args.hpp"

namespace velk::cli {

// Lists the saved logins (server, tenant, expiry), never their tokens.
runtime::Task<std::uint8_t> auth_status();

// Removes one saved login of the server (the tenant's, else the most recent)
// under the store lock, then revokes its refresh token best-effort: a
// revocation the server does not confirm is a warning on standard error.
runtime::Task<std::uint8_t> auth_logout(LogoutArgs args);

// Rotates the refresh token of VELK_REFRESH_TOKEN and prints the new tokens.
runtime::Task<std::uint8_t> auth_refresh(RefreshArgs args);

// Prints the access token the ambient credential chain yields, and a newline.
runtime::Task<std::uint8_t> auth_access_token(AccessTokenArgs args);

}  // namespace velk::cli
