#include "python/tool/tool_registry_functions.hpp"

#include <memory>
#include <string>
#include <utility>

#include "agent/tool_registry.hpp"
#include "python/binding/binding.hpp"
#include "python/tool/python_tool.hpp"

namespace velk::python {
namespace {

// Files a Python callable as a tool in the calling thread's innermost scope,
// or in the process-wide registry when it has none. A taken name raises the
// tool error NameTaken; the tool registered first stays.
void register_python_tool(std::string name, std::string description, PyObject* input_schema, PyObject* output_schema,
                          Ref callable) {
  Json input = tool_schema_from_python(input_schema);
  Json output = tool_schema_from_python(output_schema);
  auto tool = std::make_shared<const PythonTool>(std::move(name), std::move(description), std::move(input),
                                                 std::move(output), std::move(callable));
  agent::registration_tool_registry().add(std::move(tool));
}

}  // namespace

void add_tool_registry_functions(PyObject* module) {
  static const MethodEntry entries[] = {
      function<"_register_tool(name, description, input_schema: JsonValue, output_schema: JsonValue, "
               "callable: Callable[..., JsonValue])",
               &register_python_tool>("Register a Python callable in the active runtime-local tool registry."),
      function<"_push_tool_registry_scope()", &agent::push_tool_registry_scope>(
          "Push a fresh Python tool registry scope."),
      function<"_pop_tool_registry_scope()", &agent::pop_tool_registry_scope>(
          "Pop the current Python tool registry scope."),
  };
  for (const MethodEntry& entry : entries) add_function(module, entry);
}

}  // namespace velk::python
