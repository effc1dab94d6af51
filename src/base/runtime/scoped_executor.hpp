#pragma once

#include <asio/execution.hpp>
#include <asio/prefer.hpp>
#include <asio/query.hpp>
#include <asio/require.hpp>
#include <type_traits>
#include <utility>

namespace velk::runtime {

// An executor that runs every function it is given inside a `Scope` made
// from its context value, on top of another executor. A coroutine started on
// it resumes through it after every wait, so the context follows the task
// from thread to thread, and whatever it spawns on its own executor inherits
// the context. `Scope` installs the value for its lifetime and restores the
// previous one.
template <class Inner, class Context, class Scope>
class ScopedExecutor {
 public:
  ScopedExecutor(Inner inner, Context context) : inner_(std::move(inner)), context_(std::move(context)) {}

  template <class Property>
  auto query(const Property& property) const noexcept(noexcept(asio::query(std::declval<const Inner&>(), property)))
      -> decltype(asio::query(std::declval<const Inner&>(), property)) {
    return asio::query(inner_, property);
  }

  template <class Property>
  auto require(const Property& property) const
      -> ScopedExecutor<std::decay_t<decltype(asio::require(std::declval<const Inner&>(), property))>, Context, Scope> {
    return {asio::require(inner_, property), context_};
  }

  template <class Property>
  auto prefer(const Property& property) const
      -> ScopedExecutor<std::decay_t<decltype(asio::prefer(std::declval<const Inner&>(), property))>, Context, Scope> {
    return {asio::prefer(inner_, property), context_};
  }

  template <class Function>
  void execute(Function&& function) const {
    asio::execution::execute(inner_, [context = context_, function = std::forward<Function>(function)]() mutable {
      Scope scope(std::move(context));
      std::move(function)();
    });
  }

  friend bool operator==(const ScopedExecutor& left, const ScopedExecutor& right) noexcept {
    return left.inner_ == right.inner_ && left.context_ == right.context_;
  }
  friend bool operator!=(const ScopedExecutor& left, const ScopedExecutor& right) noexcept { return !(left == right); }

 private:
  Inner inner_;
  Context context_;
};

}  // namespace velk::runtime
