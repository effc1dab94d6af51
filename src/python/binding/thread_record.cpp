#include "python/binding/thread_record.hpp"

#include "python/binding/ref.hpp"

namespace velk::python {
namespace {

constexpr int kForbidden = -1;

// How many entries the thread is inside while holding the lock, or kForbidden.
thread_local int t_depth = 0;

}  // namespace

bool thread_holds_interpreter() noexcept { return t_depth > 0; }

EntryScope::EntryScope() noexcept {
  if (t_depth == kForbidden) {
    Py_FatalError("native code was entered during a garbage-collection traversal");
  }
  ++t_depth;
  apply_deferred_releases();
}

EntryScope::~EntryScope() { --t_depth; }

ForbiddenScope::ForbiddenScope() noexcept : saved_depth_(t_depth) { t_depth = kForbidden; }

ForbiddenScope::~ForbiddenScope() { t_depth = saved_depth_; }

InterpreterRelease::InterpreterRelease() noexcept : saved_depth_(t_depth), saved_state_(nullptr) {
  t_depth = 0;
  saved_state_ = PyEval_SaveThread();
}

InterpreterRelease::~InterpreterRelease() {
  PyEval_RestoreThread(saved_state_);
  t_depth = saved_depth_;
  apply_deferred_releases();
}

}  // namespace velk::python
