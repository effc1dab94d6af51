#pragma once

// How deep the work on a task is nested in delegated runs, and through which
// agents. The context belongs to the task: it is installed each time the
// task resumes and is inherited by what the task starts on its executor, so
// concurrent delegated runs never see each other's.

#include <asio/co_spawn.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime/scoped_executor.hpp"
#include "base/runtime/task.hpp"

namespace velk::agent {

struct DelegationContext {
  // Nested delegate calls on this task, the outermost being 1.
  std::uint32_t depth = 0;
  // The ids of the delegated agents, outermost first.
  std::vector<std::string> chain;
};

using DelegationContextHandle = std::shared_ptr<const DelegationContext>;

// The context of the work running on this thread; null outside any
// delegated run.
const DelegationContext* current_delegation_context() noexcept;

// Installs a context for the lifetime of the object and restores the
// previous one on every way out.
class DelegationScope {
 public:
  explicit DelegationScope(DelegationContextHandle context) noexcept;
  ~DelegationScope();
  DelegationScope(const DelegationScope&) = delete;
  DelegationScope& operator=(const DelegationScope&) = delete;

 private:
  DelegationContextHandle previous_;
};

// An executor that runs every function it is given with a delegation
// context installed, on top of another executor.
template <class Inner>
using DelegationExecutor = runtime::ScopedExecutor<Inner, DelegationContextHandle, DelegationScope>;

// Runs the task on the caller's worker with `context` as its delegation
// context, and hands back its result or failure. Cancelling the caller
// cancels the task.
//
// The task's completion resumes the caller inline, from inside the task's
// executor, where the task's context is still installed; the caller comes
// back through its own executor before it goes on, so what it does next (the
// next of several sibling calls, say) runs with its own context.
template <class T>
runtime::Task<T> with_delegation_context(DelegationContextHandle context, runtime::Task<T> task) {
  const asio::any_io_executor executor = co_await asio::this_coro::executor;
  auto [failure, result] =
      co_await asio::co_spawn(DelegationExecutor<asio::any_io_executor>(executor, std::move(context)), std::move(task),
                              asio::experimental::as_tuple(asio::use_awaitable));
  co_await asio::post(executor, asio::use_awaitable);
  if (failure) std::rethrow_exception(failure);
  co_return std::move(result);
}

}  // namespace velk::agent
