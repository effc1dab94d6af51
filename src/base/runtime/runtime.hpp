#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/runtime/trace_scope.hpp"

namespace velk::runtime {

// A multi-threaded runtime: a fixed set of worker threads that run spawned
// tasks, with timers that start a task at a given time. Blocking work runs on
// the calling thread through block_on; whatever it spawns runs on the
// workers. Each task runs with the trace context of the code that spawned it.
class Runtime {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the workers. When the system refuses a thread, the ones started
  // are stopped and the refusal (std::system_error) is thrown.
  explicit Runtime(std::size_t worker_count);
  // Stops the workers after the task each is running; queued tasks and
  // timers that have not started are dropped.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  std::size_t worker_count() const noexcept { return workers_.size(); }

  // Runs the task on a worker; the future holds its result or its exception.
  template <class Task>
  auto spawn(Task&& task) {
    return spawn_at(Clock::now(), std::forward<Task>(task));
  }

  // Runs the task on a worker once the time has come.
  template <class Task>
  auto spawn_at(Clock::time_point when, Task&& task) {
    using Result = std::invoke_result_t<std::decay_t<Task>&>;
    auto packaged = std::make_shared<std::packaged_task<Result()>>(
        trace_context_scope(current_trace_context(), std::forward<Task>(task)));
    std::future<Result> result = packaged->get_future();
    enqueue(when, [packaged] { (*packaged)(); });
    return result;
  }

  // Drives the operation to completion on the calling thread, which counts as
  // driving this runtime meanwhile. Refused with RuntimeFault on a thread that
  // already drives a runtime (a worker, or a thread inside block_on), where
  // waiting could never end.
  template <class Operation>
  decltype(auto) block_on(Operation&& operation) {
    DrivingScope driving(*this);
    return std::forward<Operation>(operation)();
  }

  // The runtime the calling thread drives, or null.
  static Runtime* current() noexcept;

 private:
  struct Timer {
    Clock::time_point when;
    std::size_t sequence;
    std::function<void()> run;
  };
  // Heap order: the earliest time on top, ties in the order of spawning.
  static bool later_first(const Timer& left, const Timer& right) {
    return left.when != right.when ? left.when > right.when : left.sequence > right.sequence;
  }

  class DrivingScope {
   public:
    explicit DrivingScope(Runtime& runtime);
    ~DrivingScope();
    DrivingScope(const DrivingScope&) = delete;
    DrivingScope& operator=(const DrivingScope&) = delete;
  };

  void enqueue(Clock::time_point when, std::function<void()> run);
  void work();
  void stop() noexcept;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Timer> timers_;  // a heap by later_first
  std::size_t next_sequence_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace velk::runtime
