#include "base/runtime/async_mutex.hpp"

#include <algorithm>
#include <asio/experimental/concurrent_channel.hpp>
#include <system_error>

namespace velk::runtime {

struct AsyncMutex::Waiter {
  explicit Waiter(const asio::any_io_executor& executor) : grant(executor, 1) {}
  // Carries the one grant; buffered, so a grant sent before the waiter starts
  // waiting is not lost.
  asio::experimental::concurrent_channel<void(asio::error_code, bool)> grant;
  bool granted = false;
};

Task<AsyncMutex::Guard> AsyncMutex::lock() {
  auto waiter = std::make_shared<Waiter>(co_await asio::this_coro::executor);
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!locked_) {
      locked_ = true;
      co_return Guard(this);
    }
    waiters_.push_back(waiter);
  }
  try {
    co_await waiter->grant.async_receive(asio::use_awaitable);
  } catch (...) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (waiter->granted) {
      pass_on();
    } else {
      waiters_.erase(std::find(waiters_.begin(), waiters_.end(), waiter));
    }
    throw;
  }
  co_return Guard(this);
}

void AsyncMutex::unlock() noexcept {
  std::lock_guard<std::mutex> hold(mutex_);
  pass_on();
}

void AsyncMutex::pass_on() noexcept {
  if (waiters_.empty()) {
    locked_ = false;
    return;
  }
  std::shared_ptr<Waiter> next = std::move(waiters_.front());
  waiters_.pop_front();
  next->granted = true;
  next->grant.try_send(asio::error_code{}, true);
}

}  // namespace velk::runtime
