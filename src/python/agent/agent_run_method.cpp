#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "agent/agent_loop_error.hpp"
#include "agent/run_agent.hpp"
#include "base/json/json_writer.hpp"
#include "base/json/value_depth.hpp"
#include "drune/default_registry/default_registry.hpp"
#include "python/agent/agent_argument_errors.hpp"
#include "python/agent/agent_arguments.hpp"
#include "python/agent/agent_methods.hpp"
#include "python/agent/agent_typed_output.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/errors/boundary_errors.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/route/execution_route_from_python.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/agent_values.hpp"

namespace velk::python {
namespace {

// A str is the input as it is; any other value is the compact text of its
// JSON value.
std::string agent_run_input_text(PyObject* input) {
  if (PyUnicode_Check(input)) {
    try {
      return std::string(utf8_view(input));
    } catch (const PythonError& failure) {
      throw agent::invalid_argument_error("input", exception_text(failure.value()));
    }
  }
  Json value;
  try {
    value = py_to_json_value(input);
  } catch (const PythonError& failure) {
    throw velk_error_from_python(failure);
  }
  try {
    return json::compact_json_text(value);
  } catch (const json::ValueTooDeepError& failure) {
    throw agent_python_json_error(failure.what());
  }
}

// The output class of this run: the one given, else the agent's own, else
// its prompt's; empty when there is none.
Ref agent_run_output_class(const AgentObject& object, PyObject* output_type) {
  if (agent_argument_given(output_type)) {
    if (PyCallable_Check(output_type) == 0) throw output_type_not_callable_error();
    return Ref::borrow(output_type);
  }
  if (Ref own = python_object_of(object.record().output_type)) return own;
  return object.prompt_output_class;
}

}  // namespace

Ref agent_run(const AgentObject& object, PyObject* input, std::optional<std::string> session_id, PyObject* output_type,
              PyObject* execution_route) {
  PyObject* route = dict_argument(execution_route, "execution_route");
  std::string input_text = agent_run_input_text(input);
  drune::ProviderRegistryHandle fallback = drune::default_provider_registry();
  std::shared_ptr<const agent::Agent> running = object.record_handle();
  if (route != nullptr) {
    auto copy = std::make_shared<agent::Agent>(*running);
    copy->execution_route = execution_route_from_python(route, "execution_route");
    running = std::move(copy);
  }
  agent::AgentRun run = run_blocking_traced(
      agent::run_agent(std::move(running), std::move(input_text), std::move(session_id), std::move(fallback)));
  Ref output_class = agent_run_output_class(object, output_type);
  Ref parsed = instantiate_output_type(run, output_class.get());
  return agent_run_into_python(std::move(run), std::move(parsed));
}

}  // namespace velk::python
