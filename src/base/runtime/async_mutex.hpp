#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "base/runtime/task.hpp"

namespace velk::runtime {

// A mutual-exclusion lock for tasks: a task waiting for it suspends instead
// of blocking its thread, and waiters get the lock in the order they asked
// for it. A waiter cancelled while it waits leaves the queue. Each lock is
// released by dropping its guard; the mutex must outlive its guards.
class AsyncMutex {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (mutex_ != nullptr) mutex_->unlock();
    }

   private:
    friend class AsyncMutex;
    explicit Guard(AsyncMutex* mutex) noexcept : mutex_(mutex) {}
    AsyncMutex* mutex_;
  };

  AsyncMutex() = default;
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  Task<Guard> lock();

 private:
  struct Waiter;

  void unlock() noexcept;
  // Hands the lock to the first waiter, or frees it. Called with mutex_ held.
  void pass_on() noexcept;

  std::mutex mutex_;
  bool locked_ = false;
  std::deque<std::shared_ptr<Waiter>> waiters_;
};

}  // namespace velk::runtime
