#pragma once

// The client of the platform's control plane: authenticated by the platform
// credential of VELK_PLATFORM_CREDENTIAL, never by the ambient chain.

#include <string_view>

#include "base/runtime/task.hpp"
#include "client/velk_client.hpp"

namespace velk::cli {

inline constexpr std::string_view kPlatformCredentialEnv = "VELK_PLATFORM_CREDENTIAL";

// Reads the platform credential (unset or empty: NoPlatformCredential, before
// anything is sent), checks the server (trailing "/" removed), exchanges the
// credential at /auth/platform/token and returns a client that sends the
// token it got. Throws CliError or the platform error of a failure.
runtime::Task<client::VelkClient> connect_platform_client(std::string_view server);

}  // namespace velk::cli
