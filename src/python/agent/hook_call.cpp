#include "python/agent/hook_call.hpp"

#include <string>
#include <utility>

#include "agent/agent_loop_error.hpp"
#include "python/convert/exception_text.hpp"

namespace velk::python {

spec::VelkError hook_not_callable_error() {
  return agent::invalid_argument_error("callback", "agent callback must be callable").to_velk_error();
}

spec::VelkError callback_return_type_error(const PythonError& failure) {
  std::string source = exception_text(failure.value());
  Json details = Json::object();
  details["source"] = source;
  return spec::VelkError(spec::VelkErrorKind::AgentCallbackReturnType, "callback returned wrong type: " + source,
                         std::move(details));
}

PythonError python_hook_decode_failure(const std::string& reason) {
  const agent::AgentLoopError decode(agent::AgentLoopError::StructuredOutputDecode{"<python>", reason});
  return velk_error_into_python(decode.to_velk_error());
}

Ref positional_tuple(const std::vector<Ref>& arguments) {
  Ref tuple = Ref::checked(PyTuple_New(static_cast<Py_ssize_t>(arguments.size())));
  Py_ssize_t index = 0;
  for (const Ref& argument : arguments) {
    // PyTuple_SetItem takes over the new reference even when it fails.
    if (PyTuple_SetItem(tuple.get(), index++, Ref(argument).release()) != 0) PythonError::throw_pending();
  }
  return tuple;
}

Ref call_with_positional(PyObject* callable, PyObject* positional) {
  return Ref::checked(PyObject_Call(callable, positional, nullptr));
}

}  // namespace velk::python
