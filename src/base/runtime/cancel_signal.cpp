#include "base/runtime/cancel_signal.hpp"

#include <asio/steady_timer.hpp>
#include <chrono>

namespace velk::runtime {

// A waiting task's timer that never expires by itself: firing the signal
// cancels it on the task's own executor.
struct CancelSignal::Waiter {
  explicit Waiter(const asio::any_io_executor& executor)
      : timer(executor, std::chrono::steady_clock::time_point::max()) {}
  asio::steady_timer timer;
};

void CancelSignal::fire() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (fired_) return;
  fired_ = true;
  for (const auto& waiter : waiters_) {
    asio::post(waiter->timer.get_executor(), [waiter] { waiter->timer.cancel(); });
  }
}

bool CancelSignal::fired() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return fired_;
}

Task<void> CancelSignal::wait() const {
  auto waiter = std::make_shared<Waiter>(co_await asio::this_coro::executor);
  std::list<std::shared_ptr<Waiter>>::iterator entry;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (fired_) co_return;
    entry = waiters_.insert(waiters_.end(), waiter);
  }
  try {
    co_await waiter->timer.async_wait(asio::use_awaitable);
  } catch (const asio::system_error&) {
    // Cancelled: by the signal, or because the waiting task was.
  }
  bool signalled = false;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    waiters_.erase(entry);
    signalled = fired_;
  }
  if (!signalled) throw asio::system_error(asio::error::operation_aborted);
}

}  // namespace velk::runtime
