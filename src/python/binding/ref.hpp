#pragma once

#include <Python.h>

namespace velk::python {

// An owning reference to a Python object. Copies take a new reference and
// must be made while holding the interpreter lock; destruction on a thread
// that does not hold it defers the release to the next entry from Python.
class Ref {
 public:
  Ref() noexcept = default;

  // Takes ownership of a new reference (null stays null).
  static Ref steal(PyObject* object) noexcept { return Ref(object); }
  // Takes a new reference to a borrowed object (null stays null).
  static Ref borrow(PyObject* object) noexcept;
  // Takes ownership of the new reference a C API call returned; a null
  // result throws the interpreter's pending error.
  static Ref checked(PyObject* result);

  Ref(const Ref& other) noexcept;
  Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  Ref& operator=(const Ref& other) noexcept;
  Ref& operator=(Ref&& other) noexcept;
  ~Ref();

  PyObject* get() const noexcept { return object_; }
  // Hands the reference over to the caller.
  PyObject* release() noexcept;
  explicit operator bool() const noexcept { return object_ != nullptr; }

 private:
  explicit Ref(PyObject* object) noexcept : object_(object) {}
  void reset() noexcept;

  PyObject* object_ = nullptr;
};

// Releases one reference now when the thread holds the interpreter lock,
// otherwise queues it for the next entry on any thread.
void release_reference(PyObject* object) noexcept;

// Applies the queued releases; the caller holds the interpreter lock.
void apply_deferred_releases() noexcept;

}  // namespace velk::python
