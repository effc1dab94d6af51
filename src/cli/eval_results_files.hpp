#pragma once

// The files of `velk eval run`: results.json and comparison.json in the
// output directory, the spool that holds the run's assertion results until
// results.json is written, and the baseline results file a run is compared
// with.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "zorv/compare/run_comparison.hpp"
#include "zorv/results/eval_results.hpp"
#include "zorv/results/results_spool.hpp"

namespace velk::cli {

// The --out directory, else .velk/eval/<run id> under the current directory.
std::filesystem::path eval_output_directory(const std::optional<std::filesystem::path>& out, const std::string& run_id);

// The spool of a run, a temporary file in the output directory, or in its
// nearest existing ancestor while the directory does not exist yet (it is
// made only when the results are written). Throws CliError EvalEngine, as a
// results.json that cannot be written.
std::unique_ptr<zorv::ResultsSpool> open_results_spool(const std::optional<std::filesystem::path>& out,
                                                       const std::string& run_id);

// Creates the directory with its missing parents and writes results.json
// (the outline's document with the spooled lists) and, when there is a
// comparison, comparison.json, each through a temporary sibling renamed into
// place. Gives the directory. Throws CliError: Io when the directory cannot
// be made, EvalEngine when a file cannot be rendered or written (results
// that cannot be rendered leave no directory behind).
std::filesystem::path write_eval_results_files(const std::optional<std::filesystem::path>& out,
                                               const zorv::ResultsOutline& outline, const zorv::ResultsSpool& spool,
                                               const std::optional<zorv::RunComparison>& comparison);

// Without a baseline path, none; else the baseline read back and compared
// with the run. Throws CliError EvalEngine when the baseline cannot be read
// or is not a results document.
std::optional<zorv::RunComparison> read_eval_results_file(const std::optional<std::filesystem::path>& baseline,
                                                          const zorv::ResultsOutline& outline);

}  // namespace velk::cli
