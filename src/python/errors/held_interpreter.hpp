#pragma once

#include <Python.h>

#include <optional>

#include "python/binding/thread_record.hpp"

namespace velk::python {

// Holds the interpreter lock for the lifetime of the object: takes it when
// the calling thread does not hold it already (a worker thread of native
// code), and gives it back on the way out.
//
// A worker of the shared runtime, or a thread of the blocking pool that runs
// Python callbacks, gets one Python thread state on its first call back into
// Python and keeps it for the rest of its life (neither kind of thread ends
// before the process, and both are bounded in number). Taking the lock there is then
// just taking the lock, where it would otherwise make and destroy a thread
// state, with its frame stack, on every tool call and hook. Python state
// kept per thread (`threading.local`, context variables) therefore lasts
// from one callback to the next on the same worker. Any other thread gets a
// thread state for each hold, as before.
class HeldInterpreter {
 public:
  HeldInterpreter() noexcept;
  ~HeldInterpreter();
  HeldInterpreter(const HeldInterpreter&) = delete;
  HeldInterpreter& operator=(const HeldInterpreter&) = delete;

 private:
  std::optional<PyGILState_STATE> state_;
  std::optional<EntryScope> entry_;
};

}  // namespace velk::python
