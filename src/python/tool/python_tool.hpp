#pragma once

// A runtime-local tool whose call runs a Python callable.

#include <Python.h>

#include <memory>
#include <string>

#include "agent/agent_tool.hpp"
#include "base/value/json.hpp"
#include "python/binding/held_python_objects.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

class PythonTool final : public agent::AgentTool,
                         public HoldsPythonObjects,
                         public std::enable_shared_from_this<PythonTool> {
 public:
  // The schemas are kept as given (any JSON value); the callable is not
  // checked for being callable.
  PythonTool(std::string name, std::string description, Json input_schema, Json output_schema, Ref callable);

  // Runs the callable on the blocking pool while the task waits, with the
  // interpreter lock taken for the call: a JSON object's members become
  // keyword arguments, any other value the one positional argument. A
  // coroutine it returns (an `async def` callable) is run to completion on an
  // event loop of its own in that thread. The result is the JSON value of
  // what the callable returns. Neither side is checked against the schemas.
  // Failures are ToolCallError: CallFailed when the callable raises or an
  // object member has no Python form, InvalidInput when another value has
  // none, InvalidOutput when the result has no JSON form. An exception that
  // is no Exception (KeyboardInterrupt) is a runtime::Interruption. Cancelling
  // the task ends the wait; the call then finishes on its own.
  runtime::Task<Json> call(Json arguments) const override;

  // The callable.
  int visit_python_objects(visitproc visit, void* arg) const override;

 private:
  // Released with the last handle on the tool: at once on a thread that
  // holds the interpreter lock, otherwise when a thread next takes it.
  Ref callable_;
};

// The JSON value of a declared schema, kept as given (None is null); a value
// without a JSON form is the error its exception stands for.
Json tool_schema_from_python(PyObject* schema);

// Reads a tool object (attributes name, description, input_schema,
// output_schema and fn, in this order, the first failure ending the reading)
// into a PythonTool; the interpreter lock is held. A missing attribute, or a
// name or description that is not a str, is the VelkError
// "VELK_TOOL_400_INVALID_SCHEMA" with the exception's text and the details
// {"boundary": "drune_tool_python"}; a schema without a JSON form is the
// error that exception stands for. A tool object whose `fn` is a
// `_ToolInvoker` (an agent's `as_tool`) gives the native tool the invoker
// holds, so that the loop runs it in its own task rather than through a
// blocking Python call.
agent::AgentToolHandle tool_from_python(PyObject* tool);

}  // namespace velk::python
