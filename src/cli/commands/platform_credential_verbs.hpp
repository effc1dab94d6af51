#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/admin_args.hpp"

namespace velk::cli {

// `velk platform credential issue|list|revoke` on the platform's
// /platform/admins/{principal}/credentials resources. Exit status 0; throws
// CliError or the platform error of a failure, having printed nothing.
runtime::Task<std::uint8_t> run_platform_credential_command(PlatformCredentialCommand command);

}  // namespace velk::cli
