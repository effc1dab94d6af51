#include "python/tool/python_tool.hpp"

#include <memory>
#include <string_view>
#include <utility>

#include "agent/tool_call_error.hpp"
#include "base/runtime/blocking_call.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/instance.hpp"
#include "python/binding/module.hpp"
#include "python/binding/python_error.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/errors/held_interpreter.hpp"
#include "python/errors/interrupting_exception.hpp"
#include "python/tool/tool_invoker.hpp"

namespace velk::python {
namespace {

using agent::ToolCallError;

ToolCallError::Failure python_tool_call_failed(std::string reason) {
  return ToolCallError::CallFailed{std::move(reason), nullptr};
}

ToolCallError::Failure python_tool_invalid_input(std::string reason) {
  return ToolCallError::InvalidInput{std::move(reason)};
}

ToolCallError::Failure python_tool_invalid_output(std::string reason) {
  return ToolCallError::InvalidOutput{std::move(reason)};
}

// The reason a refused conversion leaves: a value nested past the depth
// bound (or holding a cycle) is an error of our own, given by its message
// and its cause.
std::string python_tool_conversion_reason(const spec::VelkError& error) {
  const Json& details = error.details();
  if (details.is_object() && details.contains("source") && details["source"].is_string()) {
    return error.message() + ": " + details["source"].get<std::string>();
  }
  return error.message();
}

// Runs one step of a call; a Python exception it raises, or a conversion it
// refuses, ends the call with the failure made from its text. An exception
// that is no Exception (KeyboardInterrupt) interrupts the run instead.
template <class Step>
decltype(auto) python_tool_step(ToolCallError::Failure (*failure)(std::string), Step&& step) {
  try {
    return std::forward<Step>(step)();
  } catch (const PythonError& error) {
    rethrow_if_interrupting(error);
    throw ToolCallError(failure(exception_text(error.value())));
  } catch (const spec::VelkError& error) {
    throw ToolCallError(failure(python_tool_conversion_reason(error)));
  }
}

Ref python_tool_keyword_arguments(const Json& object) {
  Ref kwargs = Ref::checked(PyDict_New());
  for (const auto& [name, member] : object.items()) {
    Ref value = json_value_into_python(member);
    Ref key = to_python(std::string_view(name));
    if (PyDict_SetItem(kwargs.get(), key.get(), value.get()) != 0) PythonError::throw_pending();
  }
  return kwargs;
}

// What an `async def` tool returns, a coroutine, run to completion on an
// event loop of its own in this thread; any other result as it is.
Ref python_tool_awaited(Ref result) {
  if (PyType_GetSlot(Py_TYPE(result.get()), Py_am_await) == nullptr) return result;
  Ref asyncio = Ref::checked(PyImport_ImportModule("asyncio"));
  Ref run = get_attribute(asyncio.get(), "run");
  return Ref::checked(PyObject_CallFunctionObjArgs(run.get(), result.get(), nullptr));
}

Ref python_tool_invoke(PyObject* callable, const Json& arguments) {
  if (arguments.is_object()) {
    Ref kwargs = python_tool_step(&python_tool_call_failed, [&] { return python_tool_keyword_arguments(arguments); });
    return python_tool_step(&python_tool_call_failed, [&] {
      Ref no_positional = Ref::checked(PyTuple_New(0));
      return python_tool_awaited(Ref::checked(PyObject_Call(callable, no_positional.get(), kwargs.get())));
    });
  }
  Ref argument = python_tool_step(&python_tool_invalid_input, [&] { return json_value_into_python(arguments); });
  return python_tool_step(&python_tool_call_failed, [&] {
    return python_tool_awaited(Ref::checked(PyObject_CallFunctionObjArgs(callable, argument.get(), nullptr)));
  });
}

// The whole call, with the interpreter lock held throughout; the objects
// made for it are released before the lock is.
Json python_tool_run(PyObject* callable, const Json& arguments) {
  HeldInterpreter held;
  Ref result = python_tool_invoke(callable, arguments);
  return python_tool_step(&python_tool_invalid_output, [&] { return py_to_json_value(result.get()); });
}

[[noreturn]] void throw_tool_object_invalid(const PythonError& error) {
  throw spec::VelkError(spec::VelkErrorKind::ToolInvalidSchema, exception_text(error.value()),
                        Json{{"boundary", "drune_tool_python"}});
}

Ref tool_object_attribute(PyObject* tool, std::string_view name) {
  try {
    return get_attribute(tool, name);
  } catch (const PythonError& error) {
    throw_tool_object_invalid(error);
  }
}

std::string tool_object_text(PyObject* tool, std::string_view name) {
  Ref value = tool_object_attribute(tool, name);
  try {
    return FromPython<std::string>::convert(value.get());
  } catch (const PythonError& error) {
    throw_tool_object_invalid(error);
  }
}

Json tool_object_schema(PyObject* tool, std::string_view name) {
  Ref value = tool_object_attribute(tool, name);
  return tool_schema_from_python(value.get());
}

}  // namespace

PythonTool::PythonTool(std::string name, std::string description, Json input_schema, Json output_schema, Ref callable)
    : AgentTool({std::move(name), std::move(description), std::move(input_schema), std::move(output_schema)}),
      callable_(std::move(callable)) {}

runtime::Task<Json> PythonTool::call(Json arguments) const {
  auto tool_call = [tool = shared_from_this(), arguments = std::move(arguments)] {
    return python_tool_run(tool->callable_.get(), arguments);
  };
  co_return co_await runtime::blocking_call(std::move(tool_call));
}

int PythonTool::visit_python_objects(visitproc visit, void* arg) const { return visit_ref(callable_, visit, arg); }

Json tool_schema_from_python(PyObject* schema) {
  try {
    return py_to_json_value(schema);
  } catch (const PythonError& error) {
    throw python_exception_to_error(error);
  }
}

agent::AgentToolHandle tool_from_python(PyObject* tool) {
  std::string name = tool_object_text(tool, "name");
  std::string description = tool_object_text(tool, "description");
  Json input_schema = tool_object_schema(tool, "input_schema");
  Json output_schema = tool_object_schema(tool, "output_schema");
  Ref fn = tool_object_attribute(tool, "fn");
  if (agent::AgentToolHandle native = tool_invoker_native_tool(fn.get())) return native;
  return std::make_shared<const PythonTool>(std::move(name), std::move(description), std::move(input_schema),
                                            std::move(output_schema), std::move(fn));
}

}  // namespace velk::python
