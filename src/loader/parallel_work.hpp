#pragma once

#include <cstddef>
#include <functional>

namespace velk::loader {

// The number of threads run_indexed uses for `requested`: the request
// itself, or for 0 one per processor core this process may run on (its CPU
// affinity, so `taskset -c 0,1` gives 2), at least one.
std::size_t pool_thread_count(std::size_t requested);

// Runs work(i) for every i below `count` on up to pool_thread_count(threads)
// plain threads, each thread taking the next index in turn; on the caller's
// thread alone when one thread suffices. Returns when every index is done. An
// exception thrown by work is rethrown afterwards: the one of the smallest
// index, so the outcome never depends on timing.
void run_indexed(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work);

}  // namespace velk::loader
