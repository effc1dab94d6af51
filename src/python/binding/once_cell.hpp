#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

#include "python/binding/thread_record.hpp"

namespace velk::python {

// A value made once per process by threads that hold the interpreter lock.
// A thread that finds the cell empty waits for it without the lock, so a
// maker that lets other threads run (importing a module, running Python
// code) cannot deadlock with them. A failed make leaves the cell empty and
// the next caller tries again.
template <class T>
class OnceCell {
 public:
  template <class Make>
  const T& get_or_init(Make&& make) {
    if (ready_.load(std::memory_order_acquire)) return *value_;
    std::unique_lock<std::mutex> lock = lock_without_interpreter();
    if (!ready_.load(std::memory_order_relaxed)) {
      value_.emplace(std::forward<Make>(make)());
      ready_.store(true, std::memory_order_release);
    }
    return *value_;
  }

  // The value when it has been made.
  const T* peek() const noexcept { return ready_.load(std::memory_order_acquire) ? &*value_ : nullptr; }

 private:
  std::unique_lock<std::mutex> lock_without_interpreter() {
    InterpreterRelease release;
    return std::unique_lock<std::mutex>(mutex_);
  }

  std::atomic<bool> ready_{false};
  std::mutex mutex_;
  std::optional<T> value_;
};

}  // namespace velk::python
