#pragma once

#include <Python.h>

#include <exception>

#include "python/binding/ref.hpp"
#include "python/binding/thread_record.hpp"

namespace velk::python {

// Sets the Python exception for a native exception of a type the translator
// knows and returns true; returns false for any other exception. The
// translator lets the typed failures of the layers below plug into the
// boundary.
using ExceptionTranslator = bool (*)(const std::exception_ptr& error);

// Sets the module's one translator of native failures (velk._velk's is
// python/errors/native_failures.hpp). Setting the same one again does
// nothing; setting a different one is an internal fault (Panic), so that
// every entry of a module raises a failure the same way. Call with the
// interpreter lock held (typically from a module's exec step).
void set_failure_translator(ExceptionTranslator translator);

// Turns the exception being handled into the interpreter's current one: a
// carried Python exception as it was, a failure the translator knows as it
// says, else the panic exception with the exception's text. A failure while
// doing so aborts the process with "uncaught panic at ffi boundary".
void raise_current_exception() noexcept;

// Reports an entry body that produced no object as an internal fault.
[[noreturn]] void throw_missing_result();

// Prints "uncaught panic at ffi boundary" to standard error and aborts.
[[noreturn]] void abort_at_boundary() noexcept;

// The entry guard: runs the body, which returns a Ref, with the thread
// recorded as holding the interpreter lock; returns the new reference, or
// null with the exception set.
template <class Body>
PyObject* guarded_call(Body&& body) noexcept {
  EntryScope scope;
  try {
    Ref result = body();
    if (!result) throw_missing_result();
    return result.release();
  } catch (...) {
    raise_current_exception();
    return nullptr;
  }
}

// The guard for entries that answer with a status: 0, or -1 with the
// exception set (exec steps, setters, clear slots).
template <class Body>
int guarded_status(Body&& body) noexcept {
  EntryScope scope;
  try {
    body();
    return 0;
  } catch (...) {
    raise_current_exception();
    return -1;
  }
}

// The guard for the length slot: the size, or -1 with the exception set.
template <class Body>
Py_ssize_t guarded_size(Body&& body) noexcept {
  EntryScope scope;
  try {
    return body();
  } catch (...) {
    raise_current_exception();
    return -1;
  }
}

// The guard for entries that cannot report (deallocation): a failure is
// printed as an unraisable exception of the given object.
template <class Body>
void guarded_unraisable(PyObject* object, Body&& body) noexcept {
  EntryScope scope;
  try {
    body();
  } catch (...) {
    raise_current_exception();
    PyErr_WriteUnraisable(object);
  }
}

}  // namespace velk::python
