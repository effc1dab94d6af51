#pragma once

// How deep the work on a task is nested in delegated runs, and through which
// agents. The context belongs to the task: it is installed each time the
// task resumes and is inherited by what the task starts on its executor, so
// concurrent delegated runs never see each other's.

#include <asio/co_spawn.hpp>
#include <asio/execution.hpp>
#include <asio/prefer.hpp>
#include <asio/query.hpp>
#include <asio/require.hpp>
#include <asio/use_awaitable.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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
class DelegationExecutor {
 public:
  DelegationExecutor(Inner inner, DelegationContextHandle context)
      : inner_(std::move(inner)), context_(std::move(context)) {}

  template <class Property>
  auto query(const Property& property) const noexcept(noexcept(asio::query(std::declval<const Inner&>(), property)))
      -> decltype(asio::query(std::declval<const Inner&>(), property)) {
    return asio::query(inner_, property);
  }

  template <class Property>
  auto require(const Property& property) const
      -> DelegationExecutor<std::decay_t<decltype(asio::require(std::declval<const Inner&>(), property))>> {
    return {asio::require(inner_, property), context_};
  }

  template <class Property>
  auto prefer(const Property& property) const
      -> DelegationExecutor<std::decay_t<decltype(asio::prefer(std::declval<const Inner&>(), property))>> {
    return {asio::prefer(inner_, property), context_};
  }

  template <class Function>
  void execute(Function&& function) const {
    asio::execution::execute(inner_, [context = context_, function = std::forward<Function>(function)]() mutable {
      DelegationScope scope(std::move(context));
      std::move(function)();
    });
  }

  friend bool operator==(const DelegationExecutor& left, const DelegationExecutor& right) noexcept {
    return left.inner_ == right.inner_ && left.context_ == right.context_;
  }
  friend bool operator!=(const DelegationExecutor& left, const DelegationExecutor& right) noexcept {
    return !(left == right);
  }

 private:
  Inner inner_;
  DelegationContextHandle context_;
};

// Runs the task on the caller's worker with `context` as its delegation
// context, and hands back its result or failure. Cancelling the caller
// cancels the task.
template <class T>
runtime::Task<T> with_delegation_context(DelegationContextHandle context, runtime::Task<T> task) {
  const asio::any_io_executor executor = co_await asio::this_coro::executor;
  co_return co_await asio::co_spawn(DelegationExecutor<asio::any_io_executor>(executor, std::move(context)),
                                    std::move(task), asio::use_awaitable);
}

}  // namespace velk::agent
