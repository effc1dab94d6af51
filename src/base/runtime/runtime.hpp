#pragma once

#include <cstddef>
#include <memory>

namespace asio {
class io_context;
}  // namespace asio

namespace velk::runtime {

// A multi-threaded asynchronous runtime: a fixed pool of worker threads, each
// running an Asio I/O context of its own (its reactor, timers and handlers).
// A task stays on the worker it started on, so its waits and their wake-ups
// never cross threads; new tasks are spread over the workers in turn. Work
// reaches it as coroutines (base/runtime/task.hpp); nothing here pulls in Asio.
class Runtime {
 public:
  // Starts the workers. When the system refuses a thread or a reactor, the
  // workers already started are stopped and the refusal is thrown.
  explicit Runtime(std::size_t worker_count);
  // Stops the workers after the handler each is running, waits for the
  // blocking calls of its tasks to hand back their results
  // (BlockingCompletions), then destroys every task still pending, which
  // unwinds its coroutine frames.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  std::size_t worker_count() const noexcept;
  // The I/O context of worker `index` (below worker_count()).
  asio::io_context& context(std::size_t index) noexcept;
  // The next worker's context, in turn.
  asio::io_context& next_context() noexcept;
  // Where a new task starts: the calling worker's own context; from any other
  // thread, the worker that thread was given the first time (the next in turn).
  asio::io_context& context_for_new_task() noexcept;

  // The runtime whose worker thread is calling, or null on any other thread.
  static Runtime* current() noexcept;
  // The I/O context the calling worker thread runs, or null.
  static asio::io_context* current_context() noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Throws RuntimeFault when the calling thread is a worker of a runtime, where
// waiting for the runtime could starve or deadlock it.
void refuse_blocking_on_worker();

}  // namespace velk::runtime
