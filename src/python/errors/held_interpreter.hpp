#pragma once

#include <Python.h>

#include <optional>

#include "python/binding/thread_record.hpp"

namespace velk::python {

// Holds the interpreter lock for the lifetime of the object: takes it when
// the calling thread does not hold it already (a worker thread of native
// code), and gives it back on the way out.
class HeldInterpreter {
 public:
  HeldInterpreter() noexcept {
    if (thread_holds_interpreter()) return;
    state_ = PyGILState_Ensure();
    entry_.emplace();
  }
  ~HeldInterpreter() {
    if (!state_) return;
    entry_.reset();
    PyGILState_Release(*state_);
  }
  HeldInterpreter(const HeldInterpreter&) = delete;
  HeldInterpreter& operator=(const HeldInterpreter&) = delete;

 private:
  std::optional<PyGILState_STATE> state_;
  std::optional<EntryScope> entry_;
};

}  // namespace velk::python
