// The bridges of the two agent-level points: before_agent (the input text)
// and after_agent (the finished run).
#include <string>

#include "base/failure/read_error.hpp"
#include "python/agent/hook_bridges.hpp"
#include "python/agent/hook_call.hpp"
#include "python/binding/conversion.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/submodules/agent_values.hpp"

namespace velk::python {

agent::HookOutcome<std::string> before_agent_bridge(PyObject* callable, const agent::CallbackContext& context,
                                                    const std::string& input) {
  return run_python_hook<std::string>(
      callable, context, [&](std::vector<Ref>& arguments) { arguments.push_back(to_python(input)); },
      [](PyObject* answer) { return FromPython<std::string>::convert(answer); });
}

agent::HookOutcome<agent::AgentRun> after_agent_bridge(PyObject* callable, const agent::CallbackContext& context,
                                                       const agent::AgentRun& run) {
  return run_python_hook<agent::AgentRun>(
      callable, context, [&](std::vector<Ref>& arguments) { arguments.push_back(agent_run_into_python(run)); },
      [](PyObject* answer) {
        const Json value = py_to_json_value(answer);
        try {
          return agent::agent_run_from_json_value(value);
        } catch (const ReadError& refusal) {
          throw python_hook_decode_failure(refusal.what());
        }
      });
}

}  // namespace velk::python
