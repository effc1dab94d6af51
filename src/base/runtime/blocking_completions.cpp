#include "base/runtime/blocking_completions.hpp"

namespace velk::runtime {

asio::execution_context::id BlockingCompletions::id;

void BlockingCompletions::begin() {
  const std::lock_guard lock(mutex_);
  ++pending_;
}

void BlockingCompletions::end() {
  // Notified under the lock: once the waiting end sees none pending, this
  // thread no longer touches the service.
  const std::lock_guard lock(mutex_);
  --pending_;
  if (pending_ == 0) ended_.notify_all();
}

void BlockingCompletions::shutdown() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return pending_ == 0; });
}

}  // namespace velk::runtime
