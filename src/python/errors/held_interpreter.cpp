#include "python/errors/held_interpreter.hpp"

#include "base/runtime/blocking_pool.hpp"
#include "base/runtime/runtime.hpp"

namespace velk::python {
namespace {

// Gives a runtime worker or a blocking pool's thread that the interpreter has
// not seen yet its thread state for good: made here, counted once and never released, so the later
// PyGILState_Release calls of the thread never bring its count to zero. The
// lock is not held on return.
void held_interpreter_keep_worker_state() noexcept {
  thread_local bool checked = false;
  if (checked) return;
  checked = true;
  const bool long_lived = runtime::Runtime::current() != nullptr || runtime::on_blocking_pool_thread();
  if (!long_lived || PyGILState_GetThisThreadState() != nullptr) return;
  PyGILState_Ensure();
  PyEval_SaveThread();
}

}  // namespace

HeldInterpreter::HeldInterpreter() noexcept {
  if (thread_holds_interpreter()) return;
  held_interpreter_keep_worker_state();
  state_ = PyGILState_Ensure();
  entry_.emplace();
}

HeldInterpreter::~HeldInterpreter() {
  if (!state_) return;
  entry_.reset();
  PyGILState_Release(*state_);
}

}  // namespace velk::python
