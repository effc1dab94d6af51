#include "base/runtime/shared_runtime.hpp"

#include <sched.h>

#include <exception>
#include <string>
#include <thread>

#include "base/runtime/runtime_error.hpp"

namespace velk::runtime {

Runtime& RuntimeCell::get() {
  if (Runtime* runtime = runtime_.load(std::memory_order_acquire)) return *runtime;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!owned_) {
    try {
      owned_ = build_();
    } catch (const std::exception& error) {
      throw RuntimeFault(std::string("the shared runtime could not be built: ") + error.what());
    }
    runtime_.store(owned_.get(), std::memory_order_release);
  }
  return *owned_;
}

std::size_t default_worker_count() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return static_cast<std::size_t>(CPU_COUNT(&allowed));
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

namespace {

// Never destroyed: the runtime ends with the process, and workers may still
// be inside tasks while static objects are torn down.
RuntimeCell& shared_cell() {
  static RuntimeCell* cell = new RuntimeCell([] { return std::make_unique<Runtime>(default_worker_count()); });
  return *cell;
}

}  // namespace

Runtime& shared_runtime() { return shared_cell().get(); }

bool shared_runtime_is_built() noexcept { return shared_cell().is_built(); }

}  // namespace velk::runtime
