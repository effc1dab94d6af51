#pragma once

// Awaiting work that blocks its thread: the work runs on a blocking pool
// while the awaiting task stays suspended on its worker.

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/error.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/system_error.hpp>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/runtime/blocking_completions.hpp"
#include "base/runtime/blocking_pool.hpp"
#include "base/runtime/task.hpp"

namespace velk::runtime {
namespace detail {

template <class T>
using BlockingSlot = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// One call on its way: the awaiting task's handler, completed once, on the
// task's own executor, by whichever comes first of the work's end and the
// task's cancellation.
template <class Handler, class Value>
struct BlockingCallState {
  explicit BlockingCallState(Handler handler_in)
      : handler(std::move(handler_in)), work(asio::make_work_guard(asio::get_associated_executor(*handler))) {}

  void complete(std::exception_ptr error, Value value) {
    if (!handler) return;
    release_cancellation_slot();
    Handler finishing = std::move(*handler);
    handler.reset();
    work.reset();
    std::move(finishing)(error, std::move(value));
  }

  // Drops the handler uncompleted, destroying its task: the task's context
  // ended before the call's result could reach it.
  void abandon() noexcept {
    if (!handler) return;
    release_cancellation_slot();
    handler.reset();
    work.reset();
  }

  std::optional<Handler> handler;
  asio::executor_work_guard<asio::associated_executor_t<Handler>> work;

 private:
  // The slot's handler holds this state, and the task holds the slot: the
  // hold goes first, or the two would keep each other.
  void release_cancellation_slot() {
    auto slot = asio::get_associated_cancellation_slot(*handler);
    if (slot.is_connected()) slot.clear();
  }
};

// A result posted to the awaiting task's context: it completes the call when
// run, and abandons it when the context ends with it unrun.
template <class State, class Value>
class PostedCompletion {
 public:
  PostedCompletion(std::shared_ptr<State> state, std::exception_ptr error, Value value)
      : state_(std::move(state)), error_(std::move(error)), value_(std::move(value)) {}
  PostedCompletion(PostedCompletion&&) = default;
  PostedCompletion& operator=(PostedCompletion&&) = delete;
  ~PostedCompletion() {
    if (state_) state_->abandon();
  }

  void operator()() {
    const std::shared_ptr<State> state = std::move(state_);
    state->complete(error_, std::move(value_));
  }

 private:
  std::shared_ptr<State> state_;
  std::exception_ptr error_;
  Value value_;
};

template <class Function>
struct BlockingCallInitiation {
  BlockingPool& pool;
  Function function;

  template <class Handler>
  void operator()(Handler handler) {
    using Value = BlockingSlot<std::invoke_result_t<Function&>>;
    using State = BlockingCallState<Handler, Value>;
    auto state = std::make_shared<State>(std::move(handler));
    const auto executor = asio::get_associated_executor(*state->handler);
    auto slot = asio::get_associated_cancellation_slot(*state->handler);
    if (slot.is_connected()) {
      // Emitted on the task's worker; the handler is completed from there,
      // after the emission has returned.
      slot.assign([state, executor](asio::cancellation_type) {
        asio::post(executor,
                   PostedCompletion<State, Value>(
                       state, std::make_exception_ptr(asio::system_error(asio::error::operation_aborted)), Value{}));
      });
    }
    // Counted before the work can start: the context's end waits for its post.
    BlockingCompletions& completions = BlockingCompletions::of(executor);
    completions.begin();
    try {
      submit(state, executor, completions);
    } catch (...) {
      completions.end();
      throw;
    }
  }

  template <class State, class Executor>
  void submit(const std::shared_ptr<State>& state, const Executor& executor, BlockingCompletions& completions) {
    using Value = BlockingSlot<std::invoke_result_t<Function&>>;
    pool.submit([state, executor, function = std::move(function), &completions]() mutable {
      std::exception_ptr error;
      Value value{};
      try {
        if constexpr (std::is_void_v<std::invoke_result_t<Function&>>) {
          function();
        } else {
          value = function();
        }
      } catch (...) {
        error = std::current_exception();
      }
      // What the work holds is released here, on the pool's thread.
      { [[maybe_unused]] Function released = std::move(function); }
      {
        // The call's state and executor go with the post: once the call is
        // counted out, the context may end, and nothing of it stays here.
        const auto posting_to = std::move(executor);
        asio::post(posting_to, PostedCompletion<State, Value>(std::move(state), error, std::move(value)));
      }
      completions.end();
    });
  }
};

}  // namespace detail

// Runs `function` on the pool and hands back its result or rethrows what it
// threw. Cancelling the awaiting task ends the wait at once with
// operation_aborted; the function then still runs to its end on the pool, and
// its result is dropped. The function owns what it uses: it may outlive the
// awaiting task.
template <class Function>
Task<std::invoke_result_t<Function&>> blocking_call(Function function, BlockingPool& pool = shared_blocking_pool()) {
  using T = std::invoke_result_t<Function&>;
  using Value = detail::BlockingSlot<T>;
  // Named, not a temporary of the co_await expression, which GCC 12 may
  // destroy twice.
  detail::BlockingCallInitiation<Function> initiation{pool, std::move(function)};
  Value value = co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, Value)>(
      std::move(initiation), asio::use_awaitable);
  if constexpr (!std::is_void_v<T>) co_return std::move(value);
}

}  // namespace velk::runtime
