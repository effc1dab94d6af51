#pragma once

#include <cstddef>
#include <memory>

namespace asio {
class io_context;
}  // namespace asio

namespace velk::runtime {

// A multi-threaded asynchronous runtime: one Asio I/O context (its reactor,
// timers and handlers) run by a fixed pool of worker threads. Work reaches it
// as coroutines (base/runtime/task.hpp); nothing here pulls in Asio.
class Runtime {
 public:
  // Starts the workers. When the system refuses a thread or the reactor, the
  // workers already started are stopped and the refusal is thrown.
  explicit Runtime(std::size_t worker_count);
  // Stops the workers after the handler each is running, then destroys every
  // task still pending, which unwinds its coroutine frames.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  std::size_t worker_count() const noexcept;
  asio::io_context& context() noexcept;

  // The runtime whose worker thread is calling, or null on any other thread.
  static Runtime* current() noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Throws RuntimeFault when the calling thread is a worker of a runtime, where
// waiting for the runtime could starve or deadlock it.
void refuse_blocking_on_worker();

}  // namespace velk::runtime
