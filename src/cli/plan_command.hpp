#pragma once

#include <cstdint>

#include "cli/commands/card_args.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {

// `velk plan`: loads and validates a local card tree without contacting a
// server and prints the plan report; returns exit status 0. A tree that does
// not load gives CardLoad with the plan report of its diagnostics as the
// failure's standard output; a report that cannot be written throws CliError
// Output. Never suspends and never builds a client.
CommandOutcome plan_card_workspace(const PlanArgs& args);

}  // namespace velk::cli
