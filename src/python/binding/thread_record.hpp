#pragma once

#include <Python.h>

namespace velk::python {

// Per-thread record of interpreter-lock ownership. Every entry from Python
// counts itself in; sections that give the lock up save and clear the count,
// so native code can ask whether touching Python objects is allowed here.
bool thread_holds_interpreter() noexcept;

// Marks the calling thread as holding the interpreter lock for one entry and
// applies the reference releases that lock-less threads deferred. Entering
// while the thread is in a forbidden section is a fatal error.
class EntryScope {
 public:
  EntryScope() noexcept;
  ~EntryScope();
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;
};

// A section in which no entry may run on this thread (a garbage-collection
// traversal of a native instance).
class ForbiddenScope {
 public:
  ForbiddenScope() noexcept;
  ~ForbiddenScope();
  ForbiddenScope(const ForbiddenScope&) = delete;
  ForbiddenScope& operator=(const ForbiddenScope&) = delete;

 private:
  int saved_depth_;
};

// Gives the interpreter lock up for the lifetime of the object and takes it
// back, restoring the thread's record, on every way out of the scope.
class InterpreterRelease {
 public:
  InterpreterRelease() noexcept;
  ~InterpreterRelease();
  InterpreterRelease(const InterpreterRelease&) = delete;
  InterpreterRelease& operator=(const InterpreterRelease&) = delete;

 private:
  int saved_depth_;
  PyThreadState* saved_state_;
};

}  // namespace velk::python
