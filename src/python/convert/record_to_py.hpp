#pragma once

#include "base/record/record.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/json_to_py.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {

// A result record handed to Python through its JSON form: written by the
// record's own writer, then converted. A Python failure on the way is thrown
// as the VelkError it stands for, for the caller to raise.
template <class Record>
Ref record_to_py_via_json(const Record& record) {
  const Json value = record::write_value(record);
  try {
    return json_value_to_py(value);
  } catch (const PythonError& error) {
    throw velk_error_from_pyerr(error);
  }
}

}  // namespace velk::python
