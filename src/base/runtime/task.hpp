#pragma once

// Coroutines on the runtime. Include this header only where coroutines are
// written or driven: it brings in Asio.

#include <asio/awaitable.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/runtime/blocking_pool.hpp"
#include "base/runtime/runtime.hpp"
#include "base/runtime/runtime_error.hpp"
#include "base/runtime/trace_scope.hpp"
#include "base/runtime/traced_executor.hpp"

namespace velk::runtime {

// An asynchronous operation that yields a T: a coroutine that starts when it
// is awaited, spawned or blocked on. Cancellation reaches the wait it is
// suspended in through Asio's cancellation slots; the wait then ends with
// asio::error::operation_aborted, thrown as asio::system_error.
template <class T>
using Task = asio::awaitable<T>;

using Executor = TracedExecutor<asio::io_context::executor_type>;

// An executor for a new task on the runtime (the calling worker's own, or the
// next worker's in turn), carrying the calling thread's trace context.
inline Executor task_executor(Runtime& runtime) {
  return Executor(runtime.context_for_new_task().get_executor(), current_trace_context());
}

// Waits on the runtime's timer.
inline Task<void> sleep_for(std::chrono::steady_clock::duration duration) {
  asio::steady_timer timer(co_await asio::this_coro::executor, duration);
  co_await timer.async_wait(asio::use_awaitable);
}

namespace detail {

// Completes the waiting side of block_on, also when the runtime drops the
// operation without finishing it (the runtime was destroyed meanwhile).
class BlockOnCompletion {
 public:
  explicit BlockOnCompletion(std::promise<void> finished) : finished_(std::move(finished)), armed_(true) {}
  BlockOnCompletion(BlockOnCompletion&& other) noexcept
      : finished_(std::move(other.finished_)), armed_(std::exchange(other.armed_, false)) {}
  BlockOnCompletion& operator=(BlockOnCompletion&&) = delete;
  ~BlockOnCompletion() {
    if (armed_) {
      finished_.set_exception(
          std::make_exception_ptr(RuntimeFault("the runtime stopped before the operation finished")));
    }
  }

  void operator()(std::exception_ptr error) {
    armed_ = false;
    if (error) {
      finished_.set_exception(error);
    } else {
      finished_.set_value();
    }
  }

 private:
  std::promise<void> finished_;
  bool armed_;
};

template <class T>
Task<void> store_result(Task<T> operation, std::optional<T>& result) {
  result.emplace(co_await std::move(operation));
}

inline Task<void> store_result(Task<void> operation, std::optional<std::monostate>& result) {
  co_await std::move(operation);
  result.emplace();
}

}  // namespace detail

// Runs the operation on the runtime's workers while the calling thread waits,
// and hands back its result or rethrows its exception. The operation and every
// task it spawns carry the calling thread's trace context. Refused with
// RuntimeFault on a worker thread of a runtime, where the wait could never end.
// On a thread of a blocking pool the pool may start another thread while this
// one waits.
//
// Every `poll_interval` of the wait the calling thread calls `poll()`. When it
// throws, the operation is cancelled, its end is awaited (nothing of it is
// left running), and what `poll` threw is rethrown.
template <class T, class Poll>
T block_on_polled(Runtime& runtime, Task<T> operation, std::chrono::milliseconds poll_interval, Poll&& poll) {
  refuse_blocking_on_worker();
  NestedWaitScope waiting;
  using Slot = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  std::optional<Slot> result;
  std::promise<void> finished;
  std::future<void> done = finished.get_future();
  // Owned by the completion too: the operation uses its slot until then.
  auto cancel = std::make_shared<asio::cancellation_signal>();
  const Executor executor = task_executor(runtime);
  asio::co_spawn(executor, detail::store_result(std::move(operation), result),
                 asio::bind_cancellation_slot(cancel->slot(),
                                              [cancel, completion = detail::BlockOnCompletion(std::move(finished))](
                                                  std::exception_ptr error) mutable { completion(error); }));
  while (done.wait_for(poll_interval) != std::future_status::ready) {
    try {
      poll();
    } catch (...) {
      asio::post(executor, [cancel] { cancel->emit(asio::cancellation_type::terminal); });
      done.wait();
      throw;
    }
  }
  done.get();
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

template <class T>
T block_on(Runtime& runtime, Task<T> operation) {
  return block_on_polled(runtime, std::move(operation), std::chrono::hours(24), [] {});
}

namespace detail {

struct SpawnedTask {
  explicit SpawnedTask(asio::io_context::executor_type executor_in) : executor(std::move(executor_in)) {}
  // The task's worker: its cancellation is emitted there.
  asio::io_context::executor_type executor;
  asio::cancellation_signal cancel;
  bool finished = false;
};

void end_spawned_task(SpawnedTask& task, std::exception_ptr error) noexcept;

}  // namespace detail

// A background task on the runtime. Dropping the handle cancels the task,
// unless it was detached first.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<detail::SpawnedTask> task) : task_(std::move(task)) {}
  TaskHandle(TaskHandle&&) noexcept = default;
  TaskHandle& operator=(TaskHandle&& other) noexcept {
    if (this != &other) {
      cancel();
      task_ = std::move(other.task_);
    }
    return *this;
  }
  ~TaskHandle() { cancel(); }

  // Asks the task to stop: the wait it is suspended in ends with
  // operation_aborted. Nothing happens once the task has ended.
  void cancel() noexcept;
  // Lets the task run on after the handle is gone.
  void detach() noexcept { task_.reset(); }

 private:
  std::shared_ptr<detail::SpawnedTask> task_;
};

// Starts the task on the runtime (as task_executor places it), without a
// trace context: the calling thread's does not follow it, so what it sends
// carries no caller's trace. A background task handles its own failures:
// cancellation ends it quietly, and any other exception escaping it is a bug
// that ends the process (std::terminate).
TaskHandle spawn(Runtime& runtime, Task<void> task);

}  // namespace velk::runtime
