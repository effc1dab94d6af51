#include "tool_probe.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent/tool_call_error.hpp"
#include "agent/tool_registry.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/submodules.hpp"
#include "python/tool/python_tool.hpp"
#include "python/tool/tool_invoker.hpp"

namespace velk::boundary_probe {
namespace {

using python::Ref;

// An invoker of the tool the process-wide registry holds under the name, or
// None.
Ref tool_probe_registered_tool(std::string name) {
  agent::AgentToolHandle tool = agent::process_tool_registry().find(name);
  if (!tool) return Ref::borrow(Py_None);
  return python::tool_invoker_into_python(std::move(tool));
}

std::vector<std::string> tool_probe_registered_names() {
  std::vector<std::string> names = agent::process_tool_registry().names();
  std::sort(names.begin(), names.end());
  return names;
}

Ref tool_probe_invoker(PyObject* tool) { return python::tool_invoker_into_python(python::tool_from_python(tool)); }

// The declared parts of a tool: name, description and the two schemas.
Ref tool_probe_declaration_of(const agent::AgentTool& tool) {
  return python::json_value_into_python(
      Json::array({tool.name(), tool.description(), tool.input_schema(), tool.output_schema()}));
}

Ref tool_probe_declaration(PyObject* tool_object) {
  return tool_probe_declaration_of(*python::tool_from_python(tool_object));
}

// The declared parts of the tool the process-wide registry holds under the
// name, or None.
Ref tool_probe_registered_declaration(std::string name) {
  agent::AgentToolHandle tool = agent::process_tool_registry().find(name);
  if (!tool) return Ref::borrow(Py_None);
  return tool_probe_declaration_of(*tool);
}

// Calls a tool object with the JSON value of `arguments`, wrapped in
// `nesting` arrays and then, when `member` is given, made the one member of
// an object. Gives {"result": value} or {"code": stable code, "text": text}.
Ref tool_probe_call(PyObject* tool_object, PyObject* arguments, std::int64_t nesting,
                    std::optional<std::string> member) {
  agent::AgentToolHandle tool = python::tool_from_python(tool_object);
  Json value = python::py_to_json_value(arguments);
  for (std::int64_t level = 0; level < nesting; ++level) value = Json::array({std::move(value)});
  if (member) value = Json{{*member, std::move(value)}};
  Json result;
  try {
    result = python::run_blocking_traced(tool->call(std::move(value)));
  } catch (const agent::ToolCallError& error) {
    return python::json_value_into_python(Json{{"code", agent::tool_error_code(error)}, {"text", error.what()}});
  }
  // Built here rather than as one JSON value, which would nest the result
  // one level deeper.
  Ref outcome = Ref::checked(PyDict_New());
  Ref converted = python::json_value_into_python(result);
  if (PyDict_SetItemString(outcome.get(), "result", converted.get()) != 0) python::PythonError::throw_pending();
  return outcome;
}

}  // namespace

void add_tool_probe(PyObject* module) {
  using python::function;
  Ref tool = python::new_module("tool");
  python::register_tool_module(tool.get());
  python::add_submodule(module, tool);
  static const python::MethodEntry entries[] = {
      function<"registered_tool(name)", &tool_probe_registered_tool>("An invoker of a registered tool, or None."),
      function<"registered_tool_names()", &tool_probe_registered_names>("The registered names, sorted."),
      function<"tool_invoker(tool)", &tool_probe_invoker>("An invoker of a tool object."),
      function<"tool_declaration(tool)", &tool_probe_declaration>("The declared parts of a tool object."),
      function<"registered_tool_declaration(name)", &tool_probe_registered_declaration>("The parts of a tool."),
      function<"call_python_tool(tool, arguments, nesting=0, member=None)", &tool_probe_call>("Calls a tool once."),
  };
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe
