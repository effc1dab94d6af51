#pragma once

#include <functional>
#include <string_view>

#include "zorv/results/eval_results.hpp"
#include "zorv/results/results_spool.hpp"

namespace velk::zorv {

// Writes, piece by piece to `write`, the same bytes as
// write_eval_results_json of the run's whole results: the document of
// `outline` (every task list empty) with the elements of each task's list
// taken from `spool`. The outline has at most one scenario with at most one
// subject, whose task lists the spool holds (the shape of a run over
// records). Throws fs::FsError from the spool.
void write_spooled_results_json(const EvalResults& outline, const ResultsSpool& spool,
                                const std::function<void(std::string_view)>& write);

}  // namespace velk::zorv
