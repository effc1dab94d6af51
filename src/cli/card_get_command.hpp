#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/card_args.hpp"

namespace velk::cli {

// `velk get`: hydrates the selected card and every card it reaches into
// the bundle directory `--output-dir` (complete, or metadata only), then
// prints the hydration summary. Exit status 0, or 130 when interrupted (see
// run_interruptible); throws CliError or the
// registry's VelkError, having printed nothing.
runtime::Task<std::uint8_t> run_card_get(GetArgs args);

}  // namespace velk::cli
