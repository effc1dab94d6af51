#pragma once

#include <cstdint>

namespace velk::python {

// The command line's status for a command interrupted by Ctrl-C.
inline constexpr std::uint8_t kInterruptedStatus = 130;

// The status a command's exit status becomes in Python. After an interrupted
// command the pending signal handlers run: the KeyboardInterrupt of the
// Ctrl-C that ended the command is consumed, and any other exception a
// handler raises is raised instead of the status.
std::uint8_t settle_command_status(std::uint8_t status);

}  // namespace velk::python
