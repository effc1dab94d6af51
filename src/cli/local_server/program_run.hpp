#pragma once

// Running a helper program (found on PATH, no shell) to its end.

#include <optional>
#include <string>
#include <vector>

namespace velk::cli {

struct ProgramResult {
  int exit_status = -1;  // -1 when ended by a signal
  std::string output;    // standard output, when captured
};

// Runs `arguments` (the program first) with standard input from the null
// device and waits for it. Standard output is captured when `capture_output`
// and inherited otherwise; standard error is inherited. Nothing when the
// program cannot be started or waited for. Blocks.
std::optional<ProgramResult> run_program(const std::vector<std::string>& arguments, bool capture_output);

}  // namespace velk::cli
