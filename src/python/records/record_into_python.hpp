#pragma once

#include "base/record/declare.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/py_sink.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {

// The Python value that `write` writes into a PySink. A Python failure on
// the way is thrown as the VelkError it stands for; other failures (of the
// record writers) pass unchanged.
template <class Write>
Ref write_into_python(Write&& write) {
  PySink sink;
  try {
    write(static_cast<record::Sink&>(sink));
  } catch (const PythonError& error) {
    throw velk_error_from_python(error);
  }
  return sink.take();
}

// A record handed to Python as the Python value of its JSON form (the dict
// of `model_dump`), written by the record's own writer straight into Python
// objects, failing as write_into_python does. Result records that Python receives
// in their JSON form (those of the administration handles) go through it too:
// the value is the same, without the JSON value in between.
template <class Record, class As = record::Codec<Record>>
Ref record_into_python(const Record& record) {
  return write_into_python([&](record::Sink& sink) { As::write(sink, record); });
}

}  // namespace velk::python
