#pragma once

// A caller's cancellation raced against the end of the work it awaits.

#include <asio/co_spawn.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/system_error.hpp>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>

#include "base/runtime/cancel_signal.hpp"
#include "base/runtime/task.hpp"

namespace velk::testing {

// Spawns `caller(started, release)` with a cancellation slot. Once it fired
// `started`, cancels it `offset` worker turns after firing `release` (for a
// negative offset, fires `release` that many turns after the cancellation),
// and tells whether the caller then ended within two seconds with
// operation_aborted.
template <class Caller>
runtime::Task<bool> caller_ends_when_cancelled(int offset, Caller caller) {
  using namespace asio::experimental::awaitable_operators;
  using namespace std::chrono_literals;
  using runtime::CancelSignal;
  auto executor = co_await asio::this_coro::executor;
  auto started = std::make_shared<CancelSignal>();
  auto release = std::make_shared<CancelSignal>();
  auto ended = std::make_shared<CancelSignal>();
  auto outcome = std::make_shared<std::exception_ptr>();
  auto cancel = std::make_shared<asio::cancellation_signal>();
  asio::co_spawn(executor, caller(started, release),
                 asio::bind_cancellation_slot(cancel->slot(), [cancel, ended, outcome](std::exception_ptr error) {
                   *outcome = error;
                   ended->fire();
                 }));
  co_await started->wait();
  const auto end_work = [&] { release->fire(); };
  const auto cancel_caller = [&] { cancel->emit(asio::cancellation_type::terminal); };
  if (offset >= 0)
    end_work();
  else
    cancel_caller();
  for (int turn = 0; turn < std::abs(offset); ++turn) co_await asio::post(executor, asio::use_awaitable);
  if (offset >= 0)
    cancel_caller();
  else
    end_work();
  const auto first = co_await (ended->wait() || runtime::sleep_for(2s));
  if (first.index() != 0) co_return false;
  try {
    std::rethrow_exception(*outcome);
  } catch (const asio::system_error& error) {
    co_return error.code() == asio::error::operation_aborted;
  } catch (...) {
  }
  co_return false;
}

}  // namespace velk::testing
