#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/commands/eval_query_mcp_args.hpp"

namespace velk::cli {

// `velk eval run`: loads and checks the card, reads the records, passes the
// judge gate, runs the eval, compares it with the baseline when one is
// given, writes the output files and prints the summary. Gives exit status
// 0, or 2 when --fail-on-gate was given and the pass gate failed. Throws
// CliError.
runtime::Task<std::uint8_t> run_eval_command(EvalRunArgs args);

}  // namespace velk::cli
