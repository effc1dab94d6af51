#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/card_args.hpp"

namespace velk::cli {

// `velk apply`: loads the card tree at the path, resolves the artifacts
// its cards declare, registers it (uploading the artifacts) and prints the
// receipt: "registered: <root>" and one line per card, or {"root",
// "outcomes"}. A tree that does not load is CardLoad before any client is
// built. Exit status 0, or 130 when interrupted (see run_interruptible);
// throws CliError or the registry's VelkError, having
// printed nothing.
runtime::Task<std::uint8_t> run_card_apply(ApplyArgs args);

}  // namespace velk::cli
