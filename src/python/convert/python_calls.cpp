#include "python/convert/python_calls.hpp"

#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"
#include "python/binding/python_error.hpp"

namespace velk::python {
namespace {

// Calls the named attribute with the positional arguments and the keyword
// dictionary (or null).
template <class... Arguments>
Ref call_named(PyObject* object, std::string_view name, PyObject* keywords, const Arguments&... arguments) {
  Ref callable = get_attribute(object, name);
  Ref positional = Ref::checked(PyTuple_Pack(sizeof...(Arguments), arguments.get()...));
  return Ref::checked(PyObject_Call(callable.get(), positional.get(), keywords));
}

}  // namespace

Ref get_tracer(PyObject* trace_module) {
  return call_named(trace_module, "get_tracer", nullptr, to_python(std::string_view("velk.gandrel")));
}

Ref start_producer_span(PyObject* tracer, PyObject* options) {
  return call_named(tracer, "start_span", options, to_python(std::string_view("gandrel.enqueue")));
}

Ref json_dumps(PyObject* json_module, PyObject* value, PyObject* options) {
  return call_named(json_module, "dumps", options, Ref::borrow(value));
}

Ref call_with_argument(PyObject* module, std::string_view name, PyObject* argument) {
  return call_named(module, name, nullptr, Ref::borrow(argument));
}

Ref call_with_two_texts(PyObject* object, std::string_view name, std::string_view first, std::string_view second) {
  return call_named(object, name, nullptr, to_python(first), to_python(second));
}

Ref call_method(PyObject* object, std::string_view name) { return call_named(object, name, nullptr); }

void set_text_attribute(PyObject* object, std::string_view name, std::string_view text) {
  Ref attribute = to_python(name);
  Ref value = to_python(text);
  if (PyObject_SetAttr(object, attribute.get(), value.get()) != 0) PythonError::throw_pending();
}

}  // namespace velk::python
