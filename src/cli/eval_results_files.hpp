#pragma once

// The files of `velk eval run`: results.json and comparison.json in the
// output directory, and the baseline results file a run is compared with.

#include <filesystem>
#include <optional>

#include "zorv/compare/run_comparison.hpp"
#include "zorv/results/eval_results.hpp"

namespace velk::cli {

// The --out directory, else .velk/eval/<run id> under the current directory.
std::filesystem::path eval_output_directory(const std::optional<std::filesystem::path>& out,
                                            const zorv::EvalResults& results);

// Creates the directory with its missing parents and writes results.json
// and, when there is a comparison, comparison.json, each through a
// temporary sibling renamed into place. Gives the directory. Throws
// CliError: Io when the directory cannot be made, EvalEngine when a file
// cannot be rendered or written (results that cannot be rendered leave no
// directory behind).
std::filesystem::path write_eval_results_files(const std::optional<std::filesystem::path>& out,
                                               const zorv::EvalResults& results,
                                               const std::optional<zorv::RunComparison>& comparison);

// Without a baseline path, none; else the baseline read back and compared
// with `results`. Throws CliError EvalEngine when the baseline cannot be
// read or is not a results document.
std::optional<zorv::RunComparison> read_eval_results_file(const std::optional<std::filesystem::path>& baseline,
                                                          const zorv::EvalResults& results);

}  // namespace velk::cli
