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
    auto slot = asio::get_associated_cancellation_slot(*handler);
    if (slot.is_connected()) slot.clear();
    Handler finishing = std::move(*handler);
    handler.reset();
    work.reset();
    std::move(finishing)(error, std::move(value));
  }

  std::optional<Handler> handler;
  asio::executor_work_guard<asio::associated_executor_t<Handler>> work;
};

template <class Function>
struct BlockingCallInitiation {
  BlockingPool& pool;
  Function function;

  template <class Handler>
  void operator()(Handler handler) {
    using Value = BlockingSlot<std::invoke_result_t<Function&>>;
    auto state = std::make_shared<BlockingCallState<Handler, Value>>(std::move(handler));
    const auto executor = asio::get_associated_executor(*state->handler);
    auto slot = asio::get_associated_cancellation_slot(*state->handler);
    if (slot.is_connected()) {
      // Emitted on the task's worker; the handler is completed from there,
      // after the emission has returned.
      slot.assign([state, executor](asio::cancellation_type) {
        asio::post(executor, [state] {
          state->complete(std::make_exception_ptr(asio::system_error(asio::error::operation_aborted)), Value{});
        });
      });
    }
    pool.submit([state, executor, function = std::move(function)]() mutable {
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
      asio::post(executor,
                 [state, error, value = std::move(value)]() mutable { state->complete(error, std::move(value)); });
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
