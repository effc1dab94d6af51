#pragma once

// The body of `Observe.verify`: the caller's input and media converted
// under the interpreter lock, then the direct verification run with the
// lock released and the caller's current span as its trace context.

#include <Python.h>

#include <string>

#include "python/binding/ref.hpp"
#include "python/observe/run_class.hpp"

namespace velk::python {

// A list input becomes the JSON array of its items, each converted as a
// record ("input"); any other input is converted as one record. The media,
// when given and not None, is a list of descriptors (read_verification_
// media). Returns a new Judgment, or throws the failure.
Ref observe_verify(const ObserveObject& self, const std::string& verifier, PyObject* input, PyObject* media);

}  // namespace velk::python
