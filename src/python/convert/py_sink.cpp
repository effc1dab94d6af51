#include "python/convert/py_sink.hpp"

#include <cmath>
#include <utility>

#include "python/binding/conversion.hpp"
#include "python/binding/python_error.hpp"
#include "python/convert/json_into_python.hpp"

namespace velk::python {

void PySink::put(Ref value) {
  if (open_.empty()) {
    root_ = std::move(value);
    return;
  }
  Open& innermost = open_.back();
  const int status = PyList_Check(innermost.container.get())
                         ? PyList_Append(innermost.container.get(), value.get())
                         : PyDict_SetItem(innermost.container.get(), innermost.key.get(), value.get());
  if (status != 0) PythonError::throw_pending();
}

void PySink::open(Ref container) {
  put(container);
  open_.push_back({std::move(container), Ref()});
}

void PySink::close() { open_.pop_back(); }

void PySink::begin_object() { open(Ref::checked(PyDict_New())); }

void PySink::key(std::string_view name) { open_.back().key = to_python(name); }

void PySink::end_object() { close(); }

void PySink::begin_array() { open(Ref::checked(PyList_New(0))); }

void PySink::end_array() { close(); }

void PySink::null() { put(Ref::borrow(Py_None)); }

void PySink::boolean(bool value) { put(to_python(value)); }

void PySink::unsigned_integer(std::uint64_t value) { put(to_python(value)); }

void PySink::signed_integer(std::int64_t value) { put(to_python(value)); }

void PySink::single(float value) { double_float(static_cast<double>(value)); }

void PySink::double_float(double value) {
  if (std::isfinite(value)) {
    put(to_python(value));
  } else {
    null();
  }
}

void PySink::string(std::string_view text) { put(to_python(text)); }

void PySink::json(const Json& value) {
  record::check_stored_depth(value, open_.size());
  put(json_value_into_python(value));
}

}  // namespace velk::python
