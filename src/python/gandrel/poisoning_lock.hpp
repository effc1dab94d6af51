#pragma once

// A lock that an internal fault poisons for good: when an exception leaves
// the scope that holds it (the holders turn the failures they expect into
// values first), every later attempt to take it fails with the gandrel
// boundary error naming the lock.

#include <exception>
#include <mutex>
#include <string>

namespace velk::python {

class PoisoningLock {
 public:
  // `poisoned_message`: the error's message, such as "query stream lock
  // poisoned".
  explicit PoisoningLock(std::string poisoned_message) : poisoned_message_(std::move(poisoned_message)) {}
  PoisoningLock(const PoisoningLock&) = delete;
  PoisoningLock& operator=(const PoisoningLock&) = delete;

  class Held {
   public:
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held();

   private:
    friend class PoisoningLock;
    explicit Held(PoisoningLock& lock) : lock_(lock), exceptions_at_entry_(std::uncaught_exceptions()) {}

    PoisoningLock& lock_;
    int exceptions_at_entry_;
  };

  // Waits for the lock. Throws the gandrel boundary error (a VelkError)
  // when it is poisoned, without holding it.
  Held take();

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  std::string poisoned_message_;
};

}  // namespace velk::python
