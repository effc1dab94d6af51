#pragma once

// A streamed HTTP reply handed from the exchange running in the background
// to the task that reads it: its head, its body pieces in order, and how
// the exchange ended. Received pieces wait here until the reader takes
// them.

#include <chrono>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/runtime/channel.hpp"
#include "base/runtime/task.hpp"
#include "net/http/http_response.hpp"

namespace velk::gandrel {

// The status and headers of a 2xx reply, before its first body piece.
struct ReplyHead {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
};
struct ReplyPiece {
  std::string bytes;
};
// The exchange ended: the whole response (the body only when it was not
// streamed: another status than 2xx).
struct ReplyEnd {
  net::HttpResponse response;
};
// The exchange failed.
struct ReplyFailed {
  std::exception_ptr error;
};
using ReplyEvent = std::variant<ReplyHead, ReplyPiece, ReplyEnd, ReplyFailed>;

class ReplyBodyPipe {
 public:
  explicit ReplyBodyPipe(const asio::any_io_executor& executor)
      : bell_(std::make_shared<runtime::BoundedChannel<bool>>(executor, 1)) {}

  // From any thread; never waits.
  void push(ReplyEvent event);

  // The next event, waiting for it; none when `deadline` passes first.
  runtime::Task<std::optional<ReplyEvent>> next(std::optional<std::chrono::steady_clock::time_point> deadline);

 private:
  std::mutex mutex_;
  std::deque<ReplyEvent> events_;
  // Rung after every push and when a wait's deadline passes; holds at most
  // one ring. Shared with the deadline's timer, which may fire late.
  std::shared_ptr<runtime::BoundedChannel<bool>> bell_;
};

}  // namespace velk::gandrel
