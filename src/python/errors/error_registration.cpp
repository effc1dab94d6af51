#include "python/errors/error_registration.hpp"

#include <string>
#include <utility>

#include "python/binding/binding.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/errors/error_into_python.hpp"
#include "python/errors/exception_classes.hpp"

namespace velk::python {
namespace {

Ref build_velk_error(std::string code, std::string message, PyObject* details) {
  Json details_value = (details == nullptr || details == Py_None) ? Json() : py_to_json_value(details);
  return build_exception_instance(error_from_python_code(code, std::move(message), std::move(details_value)));
}

void add_class(PyObject* module, const char* name, PyObject* exception_class) {
  add_to_module(module, name, Ref::borrow(exception_class));
}

}  // namespace

void register_error_classes(PyObject* module) {
  add_class(module, "VelkError", velk_error_class());
  add_class(module, "AgentError", agent_error_class());
  add_class(module, "ToolError", tool_error_class());
  add_class(module, "SessionError", session_error_class());
  add_function(module, build_velk_error_entry());
}

const MethodEntry& build_velk_error_entry() {
  static const MethodEntry entry =
      function<"build_velk_error(code, message, details: JsonValue = None) -> velk._velk.VelkError", &build_velk_error>(
          "Build a fully populated Velk exception instance from a catalog code.\n"
          "\n"
          "Pure Python surfaces cannot reach the derive-backed catalog, so they call\n"
          "this instead of instantiating an exception and assigning a subset of its\n"
          "attributes. An unknown code still yields a structured exception, because the\n"
          "catalog reconstruction falls back to agent validation.\n"
          "\n"
          "# Errors\n"
          "Returns a Python error when `details` is not JSON-convertible or exception\n"
          "construction fails.");
  return entry;
}

}  // namespace velk::python
