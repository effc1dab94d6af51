#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/admin_args.hpp"

namespace velk::cli {

// `velk principal list|revoke|credential ...|role ...`: one call on the
// tenant's /v1/principals resources with the ambient credential, printed as
// plain lines (fields two spaces apart). Principal ids are checked before
// any client is built ("a principal UUID"). A new credential is printed
// once, followed by the notice that it is not shown again. Exit status 0;
// throws CliError or the platform error of a failure, having printed
// nothing.
runtime::Task<std::uint8_t> run_principal_command(PrincipalCommand command);

}  // namespace velk::cli
