// The bridges of the model and tool points: before_model (the request),
// after_model (the response), before_tool (a call's arguments) and
// after_tool (a call's outcome).
#include <memory>
#include <string>
#include <variant>

#include "base/failure/read_error.hpp"
#include "python/agent/hook_bridges.hpp"
#include "python/agent/hook_call.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/submodules/provider_objects.hpp"

namespace velk::python {
namespace {

drune::ProviderRequest hook_request_read_back(PyObject* answer) {
  if (PyObject_TypeCheck(answer, type_object_for_check<ProviderRequestObject>())) {
    SharedBorrow<ProviderRequestObject> object(answer);
    return *object.value().request;
  }
  const Json value = py_to_json_value(answer);
  try {
    return drune::provider_request_from_json_value(value);
  } catch (const ReadError& refusal) {
    throw python_hook_decode_failure(refusal.what());
  }
}

// Every JSON value is the response of some dialect (raw at worst), so only
// the conversion to JSON can refuse it.
drune::ProviderResponse hook_response_read_back(PyObject* answer) {
  if (PyObject_TypeCheck(answer, type_object_for_check<ProviderResponseObject>())) {
    SharedBorrow<ProviderResponseObject> object(answer);
    return *object.value().response;
  }
  return drune::read_provider_response(py_to_json_value(answer));
}

// The result a failed call shows the after_tool hooks.
Json hook_tool_failure_value(const agent::ToolCallError& error) {
  Json value = Json::object();
  value["error"] = error.what();
  value["code"] = agent::tool_error_code(error);
  return value;
}

Ref hook_tool_outcome_into_python(const agent::ToolCallOutcome& outcome) {
  if (const auto* error = std::get_if<agent::ToolCallError>(&outcome)) {
    return json_value_into_python(hook_tool_failure_value(*error));
  }
  return json_value_into_python(std::get<Json>(outcome));
}

}  // namespace

agent::HookOutcome<drune::ProviderRequest> before_model_bridge(PyObject* callable,
                                                               const agent::CallbackContext& context,
                                                               const drune::ProviderRequest& request) {
  return run_python_hook<drune::ProviderRequest>(
      callable, context,
      [&](std::vector<Ref>& arguments) {
        arguments.push_back(provider_request_into_python(std::make_shared<const drune::ProviderRequest>(request)));
      },
      &hook_request_read_back);
}

agent::HookOutcome<drune::ProviderResponse> after_model_bridge(PyObject* callable,
                                                               const agent::CallbackContext& context,
                                                               const drune::ProviderResponse& response) {
  return run_python_hook<drune::ProviderResponse>(
      callable, context,
      [&](std::vector<Ref>& arguments) {
        arguments.push_back(provider_response_into_python(std::make_shared<const drune::ProviderResponse>(response)));
      },
      &hook_response_read_back);
}

agent::HookOutcome<Json> before_tool_bridge(PyObject* callable, const agent::CallbackContext& context,
                                            const agent::AgentTool& tool, const Json& arguments) {
  return run_python_hook<Json>(
      callable, context,
      [&](std::vector<Ref>& call_arguments) {
        call_arguments.push_back(to_python(tool.name()));
        call_arguments.push_back(json_value_into_python(arguments));
      },
      &py_to_json_value);
}

agent::HookOutcome<Json> after_tool_bridge(PyObject* callable, const agent::CallbackContext& context,
                                           const agent::AgentTool& tool, const agent::ToolCallOutcome& outcome) {
  return run_python_hook<Json>(
      callable, context,
      [&](std::vector<Ref>& call_arguments) {
        call_arguments.push_back(to_python(tool.name()));
        call_arguments.push_back(hook_tool_outcome_into_python(outcome));
      },
      &py_to_json_value);
}

}  // namespace velk::python
