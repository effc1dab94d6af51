#include "gandrel/query/reply_body_pipe.hpp"

#include <asio/steady_timer.hpp>

namespace velk::gandrel {

void ReplyBodyPipe::push(ReplyEvent event) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  bell_->try_send(asio::error_code{}, true);
}

runtime::Task<std::optional<ReplyEvent>> ReplyBodyPipe::next(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (!events_.empty()) {
        ReplyEvent event = std::move(events_.front());
        events_.pop_front();
        co_return event;
      }
    }
    if (deadline && std::chrono::steady_clock::now() >= *deadline) co_return std::nullopt;
    std::optional<asio::steady_timer> timer;
    if (deadline) {
      timer.emplace(co_await asio::this_coro::executor, *deadline);
      timer->async_wait([weak = std::weak_ptr(bell_)](const asio::error_code& error) {
        if (error) return;
        if (const std::shared_ptr<runtime::BoundedChannel<bool>> bell = weak.lock()) {
          bell->try_send(asio::error_code{}, true);
        }
      });
    }
    co_await bell_->async_receive(asio::use_awaitable);
  }
}

}  // namespace velk::gandrel
