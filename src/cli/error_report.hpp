#pragma once

// The coded error report of a failed command and the exit statuses of the
// command line.

#include <cstdint>
#include <ostream>

#include "base/value/json.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/terminal/terminal_style.hpp"

namespace velk::cli {

// The report object, members in this order: kind ("velk_cli_error"), code,
// status, title, message, remediation, details (the problem document's
// details for a Problem, null for every CliError).
Json cli_error_report(const CommandFailure& failure);

// Writes the report in compact form and a line feed, then "error: " (painted
// red in a coloured style), the message and a line feed. A report that
// cannot be written ends the run: std::runtime_error.
void write_cli_error_report(std::ostream& out, const CommandFailure& failure, const TextStyle& style);

// The exit status of a CliError's HTTP status: 400 gives 64, 401 and 403
// give 77, 404 gives 66, 409 gives 73, 410 and 507 give 74, 422 gives 65,
// 502 and 503 give 69, any other 1.
std::uint8_t cli_error_exit_status(std::uint16_t http_status);

// The exit status of a failure: a CliError's by its status; a Problem's 64
// for 400, 65 for 422 and 1 for any other status.
std::uint8_t command_failure_exit_status(const CommandFailure& failure);

// The exit status of a command that ended normally: 0, 2, 64 and 130 are
// kept, any other becomes 1.
std::uint8_t command_exit_status(std::uint8_t body_status);

}  // namespace velk::cli
