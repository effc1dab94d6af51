#pragma once

#include <cstdint>

#include "cli/commands/card_args.hpp"

namespace velk::cli {

// `velk plan`: loads and validates a local card tree without contacting a
// server and prints the plan report; returns exit status 0, or throws
// CliError (CardLoad, Output). Never suspends and never builds a client.
std::uint8_t plan_card_workspace(const PlanArgs& args);

}  // namespace velk::cli
