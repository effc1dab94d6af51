#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "base/runtime/runtime.hpp"

namespace velk::runtime {

// A runtime built on first use. Concurrent first callers wait until one of
// them has built it and all get the same runtime. A failed build throws
// RuntimeFault ("the shared runtime could not be built: " and the builder's
// error text) and leaves the cell empty, so the next call tries again.
class RuntimeCell {
 public:
  using Builder = std::function<std::unique_ptr<Runtime>()>;

  explicit RuntimeCell(Builder build) : build_(std::move(build)) {}

  Runtime& get();
  bool is_built() const noexcept { return runtime_.load(std::memory_order_acquire) != nullptr; }

 private:
  Builder build_;
  std::mutex mutex_;
  std::unique_ptr<Runtime> owned_;
  std::atomic<Runtime*> runtime_{nullptr};
};

// One worker per processor core available to this process (at least one).
std::size_t default_worker_count();

// The process-wide runtime: built by the first call with the default worker
// count, never at start-up; it lives until the process ends.
Runtime& shared_runtime();
bool shared_runtime_is_built() noexcept;

}  // namespace velk::runtime
