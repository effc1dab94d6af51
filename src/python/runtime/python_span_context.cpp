#include "python/runtime/python_span_context.hpp"

#include <Python.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/python_calls.hpp"

namespace velk::python {
namespace {

// A non-negative int as exactly `out.size()` big-endian bytes.
void int_to_bytes(PyObject* value, std::span<std::uint8_t> out) {
  Ref bytes = Ref::checked(PyObject_CallMethod(value, "to_bytes", "ns", static_cast<Py_ssize_t>(out.size()), "big"));
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(bytes.get(), &data, &size) != 0) PythonError::throw_pending();
  if (static_cast<std::size_t>(size) != out.size()) throw_type_error("int.to_bytes gave an unexpected length");
  std::copy(data, data + size, out.begin());
}

runtime::SpanContext read_valid_context(PyObject* context) {
  runtime::SpanContext span;
  int_to_bytes(get_attribute(context, "trace_id").get(), span.trace_id);
  int_to_bytes(get_attribute(context, "span_id").get(), span.span_id);
  std::uint8_t flags[1];
  int_to_bytes(get_attribute(context, "trace_flags").get(), flags);
  span.trace_flags = flags[0];
  Ref trace_state = call_method(get_attribute(context, "trace_state").get(), "to_header");
  span.trace_state = FromPython<std::string>::convert(trace_state.get());
  return span;
}

}  // namespace

Ref imported_trace_module() {
  // Interned once, so that each look-up hashes nothing.
  static PyObject* const name = Ref::checked(PyUnicode_InternFromString("opentelemetry.trace")).release();
  PyObject* module = PyImport_GetModule(name);
  if (module == nullptr && PyErr_Occurred() != nullptr) PythonError::throw_pending();
  return Ref::steal(module);
}

std::optional<runtime::SpanContext> current_python_span_context() {
  try {
    Ref trace = imported_trace_module();
    if (!trace) return std::nullopt;
    Ref span = call_method(trace.get(), "get_current_span");
    return read_span_context(span.get());
  } catch (const PythonError&) {
    return std::nullopt;
  }
}

std::optional<runtime::SpanContext> read_span_context(PyObject* span) {
  Ref context = call_method(span, "get_span_context");
  Ref is_valid = get_attribute(context.get(), "is_valid");
  if (!PyBool_Check(is_valid.get())) throw_type_error("span context is_valid is not a bool");
  if (is_valid.get() == Py_False) return std::nullopt;
  return read_valid_context(context.get());
}

}  // namespace velk::python
