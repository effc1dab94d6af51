#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/card_args.hpp"

namespace velk::cli {

// `velk latest`: the exact reference of the latest Active version of a
// named card, printed as "latest: <reference>" or {"card_ref": {...}}.
// Kind, space and name are checked before anything is sent. Exit status 0;
// throws CliError or the registry's VelkError, having printed nothing.
runtime::Task<std::uint8_t> run_card_latest(LatestArgs args);

}  // namespace velk::cli
