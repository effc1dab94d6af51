#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "zorv/compare/run_comparison.hpp"
#include "zorv/results/eval_results.hpp"

namespace velk::cli {

// The summary `velk eval run` prints: the run line, the overall counts, the
// pass gate, the subject and scenario tables, the comparison line when there
// is a comparison and the path of results.json.
std::string eval_summary_text(const zorv::EvalResults& results, const std::optional<zorv::RunComparison>& comparison,
                              const std::filesystem::path& output_directory);

}  // namespace velk::cli
