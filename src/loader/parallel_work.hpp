#pragma once

#include <cstddef>
#include <functional>

namespace velk::loader {

// Runs work(i) for every i below `count` on up to `threads` plain threads
// (0: one per core the machine has), each thread taking the next index in
// turn; on the caller's thread alone when one thread suffices. Returns when
// every index is done. An exception thrown by work is rethrown afterwards:
// the one of the smallest index, so the outcome never depends on timing.
void run_indexed(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work);

}  // namespace velk::loader
