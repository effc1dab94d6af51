#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/auth_args.hpp"

namespace velk::cli {

// Whether this build has the verb's body: every verb but trusted-issuer and
// workload-binding.
bool auth_command_has_body(const AuthCommand& command);

// `velk auth <verb>` for a verb with a body: access-token, issue-key, login,
// logout, status, refresh. Throws CliError or a platform error.
runtime::Task<std::uint8_t> run_auth_command(AuthCommand command);

}  // namespace velk::cli
