#include "python/tool/tool_invoker.hpp"

#include <optional>
#include <utility>

#include "python/binding/binding.hpp"
#include "python/binding/type_name.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/runtime/run_blocking.hpp"

namespace velk::python {
namespace {

struct ToolInvoker {
  agent::AgentToolHandle tool;
};

// The `kwargs` of a call: a dict or an instance of a dict subclass.
struct ToolInvokerKwargs {
  Ref dict;
};

}  // namespace

template <>
struct FromPython<ToolInvokerKwargs> {
  static constexpr std::string_view python_type = "dict[str, Any]";
  static ToolInvokerKwargs convert(PyObject* object) {
    if (!PyDict_Check(object)) throw_not_an_instance(object, "dict");
    return ToolInvokerKwargs{Ref::borrow(object)};
  }
};

namespace {

Json tool_invoker_arguments(const std::optional<ToolInvokerKwargs>& kwargs) {
  if (!kwargs) return Json::object();
  try {
    return py_dict_to_json_map(kwargs->dict.get());
  } catch (const PythonError& error) {
    throw python_exception_to_error(error);
  }
}

// Keeps the tool alive for as long as its call runs.
runtime::Task<Json> tool_invoker_call(agent::AgentToolHandle tool, Json arguments) {
  co_return co_await tool->call(std::move(arguments));
}

Ref tool_invoker_invoke(const ToolInvoker& invoker, std::optional<ToolInvokerKwargs> kwargs) {
  Json arguments = tool_invoker_arguments(kwargs);
  const Json result = run_blocking_traced(tool_invoker_call(invoker.tool, std::move(arguments)));
  try {
    return json_value_into_python(result);
  } catch (const PythonError& error) {
    throw python_exception_to_error(error);
  }
}

}  // namespace

template <>
const ClassSpec& class_spec<ToolInvoker>() {
  static const ClassSpec spec = ClassBuilder<ToolInvoker>("_ToolInvoker", "velk._velk.tool", "")
                                    .call<"__call__(kwargs)", &tool_invoker_invoke>()
                                    .build();
  return spec;
}

Ref tool_invoker_into_python(agent::AgentToolHandle tool) { return to_python(ToolInvoker{std::move(tool)}); }

agent::AgentToolHandle tool_invoker_native_tool(PyObject* object) {
  if (!PyObject_TypeCheck(object, type_object<ToolInvoker>())) return nullptr;
  return SharedBorrow<ToolInvoker>(object).value().tool;
}

}  // namespace velk::python
