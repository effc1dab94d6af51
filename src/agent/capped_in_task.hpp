#pragma once

// Runs several operations of one task at a time on that task's own worker:
// they interleave at their waits, never in parallel, and never on another
// thread.

#include <cstddef>
#include <functional>
#include <vector>

#include "base/runtime/task.hpp"

namespace velk::agent {

// Starts the operations in order, at most `cap` (at least 1) in progress at
// once, the next one whenever one ends, and returns when all have ended.
// Each operation handles its own failures: an exception escaping one ends
// only that operation, and the first such exception is rethrown once all
// have ended; a runtime::Interruption starts no other operation and is
// what is rethrown. Cancelling the caller cancels those in progress, waits for
// them, starts no other, and rethrows the cancellation.
runtime::Task<void> run_capped_in_task(std::vector<std::function<runtime::Task<void>()>> operations, std::size_t cap);

}  // namespace velk::agent
