#pragma once

// The `manifest_ref` argument of the image and text interfaces: a card
// reference given in its record form.

#include <Python.h>

#include <optional>

#include "spec/identity/card_ref.hpp"

namespace velk::python {

// No reference for a missing argument or None; otherwise the object read as
// JSON (a dict, a list of kind, name, version, space, uid, or what
// `model_dump` gives) and then as a card reference. A reference that does
// not read is Internal "JSON conversion failed" with the reader's text.
std::optional<spec::CardRef> manifest_ref_from_python(PyObject* object);

}  // namespace velk::python
