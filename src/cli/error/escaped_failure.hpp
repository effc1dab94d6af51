#pragma once

// What a command ends with when its body throws: every exception becomes a
// CommandFailure, so no command ends the process without its coded report.

#include <exception>

#include "cli/error/cli_error.hpp"

namespace velk::cli {

// The failure of a command whose body threw `thrown` (std::current_exception
// in a handler): a CliError as it is; any other failure of the project as the
// catalogue error its report names (spec::catalogue_error_of), the Platform
// variant, or handed through as a Problem when `problems_pass_through` and
// the failure is a platform error thrown as it is; Internal with the
// failure's text when the report names no catalogue error; any other
// exception as Internal with its text.
CommandFailure command_failure_from(std::exception_ptr thrown, bool problems_pass_through);

}  // namespace velk::cli
