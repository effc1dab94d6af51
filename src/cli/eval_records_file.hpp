#pragma once

#include <filesystem>
#include <vector>

#include "zorv/records/eval_record.hpp"

namespace velk::cli {

// Reads the records file of `velk eval run`: one observation per non-blank
// line (lines trimmed of white space, counted from 1 blank ones included),
// in file order. Throws CliError: Io when the file cannot be read or is not
// UTF-8, RecordsParse ("line <n>: <reader's text>") at the first bad line.
std::vector<zorv::EvalRecordObservation> read_eval_records(const std::filesystem::path& path);

}  // namespace velk::cli
