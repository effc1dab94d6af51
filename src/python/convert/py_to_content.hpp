#pragma once

#include <Python.h>

#include "base/record/content.hpp"

namespace velk::python {

// The buffered value of a Python object, for the record readers: as
// py_to_json_value converts it (the same failures and limits), except that
// bytes stay bytes and a dict's keys keep their kind: a str key is a text,
// an int key an integer (which a record reads as the position of a member),
// a bytes key bytes (compared byte for byte with member names), and any
// other key is converted like a value. A repeated key stays two members.
record::Content py_to_content(PyObject* object);

}  // namespace velk::python
