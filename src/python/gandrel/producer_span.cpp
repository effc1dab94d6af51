#include "python/gandrel/producer_span.hpp"

#include <Python.h>

#include <string_view>

#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/convert/python_calls.hpp"
#include "python/errors/held_interpreter.hpp"
#include "python/runtime/python_span_context.hpp"

namespace velk::python {
namespace {

Ref producer_span_keywords(PyObject* trace, const std::string& table) {
  Ref kind = get_attribute(get_attribute(trace, "SpanKind").get(), "PRODUCER");
  Ref attributes = Ref::checked(PyDict_New());
  const auto put = [&](const char* key, Ref value) {
    if (PyDict_SetItemString(attributes.get(), key, value.get()) != 0) PythonError::throw_pending();
  };
  put("messaging.system", to_python(std::string_view("gandrel")));
  put("messaging.operation.type", to_python(std::string_view("create")));
  put("messaging.destination.name", to_python(std::string_view(table)));
  Ref keywords = Ref::checked(PyDict_New());
  if (PyDict_SetItemString(keywords.get(), "kind", kind.get()) != 0) PythonError::throw_pending();
  if (PyDict_SetItemString(keywords.get(), "attributes", attributes.get()) != 0) PythonError::throw_pending();
  return keywords;
}

// Ends the span on every way out of the read of its context.
std::optional<runtime::SpanContext> read_and_end(PyObject* span) {
  std::optional<runtime::SpanContext> context;
  try {
    context = read_span_context(span);
  } catch (const PythonError&) {
    call_method(span, "end");
    throw;
  }
  call_method(span, "end");
  return context;
}

std::optional<runtime::SpanContext> open_producer_span(const std::string& table) {
  Ref trace = imported_trace_module();
  if (!trace) return std::nullopt;
  Ref keywords = producer_span_keywords(trace.get(), table);
  Ref tracer = call_with_argument(trace.get(), "get_tracer", to_python(std::string_view("velk.gandrel")).get());
  Ref start_span = get_attribute(tracer.get(), "start_span");
  Ref arguments = Ref::checked(Py_BuildValue("(s)", "gandrel.enqueue"));
  Ref span = Ref::checked(PyObject_Call(start_span.get(), arguments.get(), keywords.get()));
  return read_and_end(span.get());
}

}  // namespace

std::optional<runtime::SpanContext> producer_span_context(const std::string& table) {
  const HeldInterpreter held;
  try {
    return open_producer_span(table);
  } catch (const PythonError&) {
    return std::nullopt;
  }
}

}  // namespace velk::python
