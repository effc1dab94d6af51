#pragma once

#include <list>
#include <memory>
#include <mutex>

#include "base/runtime/task.hpp"

namespace velk::runtime {

// A signal that any thread may fire once, and that tasks on any worker may
// wait for: a wait ends when the signal fires, at once when it already has.
class CancelSignal {
 public:
  CancelSignal() = default;
  CancelSignal(const CancelSignal&) = delete;
  CancelSignal& operator=(const CancelSignal&) = delete;

  // Fires the signal; later calls do nothing.
  void fire();
  bool fired() const;

  // Completes once the signal has fired. Cancelling the waiting task ends
  // the wait with operation_aborted.
  Task<void> wait() const;

 private:
  struct Waiter;

  mutable std::mutex mutex_;
  bool fired_ = false;
  mutable std::list<std::shared_ptr<Waiter>> waiters_;
};

}  // namespace velk::runtime
