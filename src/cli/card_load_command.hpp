#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/card_args.hpp"

namespace velk::cli {

// `velk load`: fetches the selected card, downloads its verified artifacts
// into `--path` (kept) or a temporary directory "velk-card-XXXXXX" (removed
// when the command ends, whatever the result), and prints "loaded:
// <reference>" or {"card_ref", "materialized"}. Exit status 0, or 130 when
// interrupted (see run_interruptible); throws
// CliError or the registry's VelkError, having printed nothing.
runtime::Task<std::uint8_t> run_card_load(LoadArgs args);

}  // namespace velk::cli
