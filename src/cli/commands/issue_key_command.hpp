#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/auth_args.hpp"

namespace velk::cli {

// `velk auth issue-key`: asks the server for an API key bound to the card
// reference (POST /auth/issue-key, the caller's credential from the ambient
// chain) and prints it once with its metadata, only after the whole reply
// has been read. Exit status 0; throws CliError or a platform error.
runtime::Task<std::uint8_t> issue_key_command(IssueKeyArgs args);

}  // namespace velk::cli
