#pragma once

#include <cstdint>

#include "base/runtime/task.hpp"

namespace velk::cli {

// The exit status of a command the user interrupted.
inline constexpr std::uint8_t kInterruptedExitStatus = 130;

// Runs a command body until it ends or SIGINT or SIGTERM arrives. On the
// signal the body is cancelled and its end awaited: its transfers stop, its
// staging and temporary folders are removed as it unwinds, a destination it
// was replacing stays as it was, and the status is kInterruptedExitStatus.
// A listener that cannot be set up is CliError Io.
runtime::Task<std::uint8_t> run_interruptible(runtime::Task<std::uint8_t> body);

}  // namespace velk::cli
