#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/auth_args.hpp"

namespace velk::cli {

// `velk auth <verb>`: access-token, issue-key, login, logout, status,
// refresh, trusted-issuer, workload-binding. Throws CliError or a platform
// error.
runtime::Task<std::uint8_t> run_auth_command(AuthCommand command);

}  // namespace velk::cli
