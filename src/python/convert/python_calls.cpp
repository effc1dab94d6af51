#include "python/convert/python_calls.hpp"

#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"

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

Ref json_dumps(PyObject* json_module, PyObject* value, PyObject* options) {
  return call_named(json_module, "dumps", options, Ref::borrow(value));
}

Ref call_with_argument(PyObject* module, std::string_view name, PyObject* argument) {
  return call_named(module, name, nullptr, Ref::borrow(argument));
}

Ref call_method(PyObject* object, std::string_view name) { return call_named(object, name, nullptr); }

}  // namespace velk::python
