#include <memory>
#include <string>
#include <utility>

#include "agent/agent_delegate_tool.hpp"
#include "drune/default_registry/default_registry.hpp"
#include "python/agent/agent_methods.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/tool/tool_invoker.hpp"

namespace velk::python {
namespace {

// {"type": "object", "properties": {"input": {"type": "string"}},
// "required": ["input"]}
Json agent_tool_input_schema() {
  Json input = Json::object();
  input["type"] = "string";
  Json properties = Json::object();
  properties["input"] = std::move(input);
  Json schema = Json::object();
  schema["type"] = "object";
  schema["properties"] = std::move(properties);
  schema["required"] = Json::array({"input"});
  return schema;
}

Json agent_tool_output_schema() {
  Json schema = Json::object();
  schema["type"] = "string";
  return schema;
}

void agent_tool_keyword(PyObject* keywords, const char* name, const Ref& value) {
  if (PyDict_SetItemString(keywords, name, value.get()) != 0) PythonError::throw_pending();
}

}  // namespace

// The record is never changed in place, so the tool shares the one the
// agent holds now: later changes of the agent replace it and leave the
// tool's as it was.
Ref agent_as_tool(const AgentObject& object, std::optional<std::string> description) {
  const std::string& name = object.record().id;
  auto tool = std::make_shared<const agent::AgentDelegateTool>(
      object.record_handle(), drune::default_provider_registry(), name,
      description.value_or("Delegate to agent " + name), agent_tool_input_schema(), agent_tool_output_schema());
  Ref module = Ref::checked(PyImport_ImportModule("velk.agent.tool"));
  Ref callable_class = Ref::checked(PyObject_GetAttrString(module.get(), "_ToolCallable"));
  Ref keywords = Ref::checked(PyDict_New());
  agent_tool_keyword(keywords.get(), "fn", tool_invoker_into_python(tool));
  agent_tool_keyword(keywords.get(), "name", to_python(tool->name()));
  agent_tool_keyword(keywords.get(), "description", to_python(tool->description()));
  agent_tool_keyword(keywords.get(), "input_schema", json_value_into_python(tool->input_schema()));
  agent_tool_keyword(keywords.get(), "output_schema", json_value_into_python(tool->output_schema()));
  Ref no_arguments = Ref::checked(PyTuple_New(0));
  return Ref::checked(PyObject_Call(callable_class.get(), no_arguments.get(), keywords.get()));
}

}  // namespace velk::python
