#pragma once

#include "base/runtime/task.hpp"

namespace velk::cli {

// Waits until the process receives SIGTERM or SIGINT. Throws the system's
// error when a listener cannot be registered.
runtime::Task<void> wait_for_shutdown_signal();

}  // namespace velk::cli
