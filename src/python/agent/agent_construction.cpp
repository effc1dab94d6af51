#include "python/agent/agent_construction.hpp"

#include <memory>
#include <utility>

#include "base/id/uuid.hpp"
#include "python/agent/agent_argument_errors.hpp"
#include "python/agent/agent_arguments.hpp"
#include "python/agent/agent_output_type.hpp"
#include "python/agent/agent_prompt_conversion.hpp"
#include "python/agent/agent_provider_registry.hpp"
#include "python/agent/python_agent_hook.hpp"
#include "python/route/execution_route_from_python.hpp"
#include "python/submodules/mock_provider_class.hpp"
#include "python/submodules/run_config_class.hpp"
#include "python/submodules/session_bridge.hpp"

namespace velk::python {
namespace {

constexpr std::array<HookPoint, 6> kAgentConstructorHookPoints{HookPoint::BeforeAgent, HookPoint::AfterAgent,
                                                               HookPoint::BeforeModel, HookPoint::AfterModel,
                                                               HookPoint::BeforeTool,  HookPoint::AfterTool};

}  // namespace

AgentObject build_agent_from_python(const AgentConstructorArguments& arguments) {
  AgentPromptArgument prompt = agent_prompt_from_python(arguments.prompt);
  auto native = std::make_shared<agent::Agent>();
  native->prompt = std::make_shared<const spec::PromptSpec>(resolve_prompt_slot(prompt.slot));
  native->prompt_slot = std::move(prompt.slot);
  native->id = velk::id::Uuid::new_v7().hyphenated();

  if (arguments.execution_route != nullptr) {
    native->execution_route = execution_route_from_python(arguments.execution_route, "execution_route");
  }
  if (arguments.id) native->id = *arguments.id;
  if (arguments.run_config) native->run_config = *arguments.run_config;
  if (agent_argument_given(arguments.session)) {
    native->session_store = python_session_store_new(arguments.session);
  }
  if (arguments.tools) {
    for (agent::AgentToolHandle& tool : agent_tools_from_python(*arguments.tools)) {
      agent::agent_add_tool(*native, std::move(tool));
    }
  }
  native->name = arguments.name;
  native->version = arguments.version;
  native->space = arguments.space;
  if (arguments.labels) native->labels = validate_agent_labels(*arguments.labels);
  if (arguments.annotations) native->annotations = validate_agent_annotations(*arguments.annotations);
  for (std::size_t index = 0; index < kAgentConstructorHookPoints.size(); ++index) {
    PyObject* callback = arguments.callbacks[index];
    if (agent_argument_given(callback)) {
      agent_add_python_hook(*native, kAgentConstructorHookPoints[index], callback);
    }
  }
  if (arguments.provider_base_url) {
    native->provider_registry =
        agent_base_url_registry(*native->prompt, *arguments.provider_base_url, arguments.provider_api_key);
  }
  if (arguments.mock_provider) {
    if (native->provider_registry) throw mock_provider_with_base_url_error();
    native->provider_registry =
        std::make_shared<const drune::ProviderRegistry>(drune::ProviderRegistry::from_mock(*arguments.mock_provider));
  }
  if (Ref output_type = output_type_from_python(arguments.output_type)) {
    native->output_type = python_object_handle(std::move(output_type));
  }
  return AgentObject{std::move(native), std::move(prompt.output_class)};
}

AgentObject make_agent_object(PyObject* prompt, std::optional<std::string> name, std::optional<std::string> version,
                              std::optional<std::string> space, std::optional<std::string> id, PyObject* tools,
                              PyObject* run_config, PyObject* before_agent_callback, PyObject* after_agent_callback,
                              PyObject* before_model_callback, PyObject* after_model_callback,
                              PyObject* before_tool_callback, PyObject* after_tool_callback, PyObject* session,
                              PyObject* labels, PyObject* annotations, PyObject* provider_base_url,
                              PyObject* provider_api_key, PyObject* output_type, PyObject* mock_provider,
                              PyObject* execution_route) {
  AgentConstructorArguments arguments;
  arguments.prompt = prompt;
  arguments.name = std::move(name);
  arguments.version = std::move(version);
  arguments.space = std::move(space);
  arguments.id = std::move(id);
  if (agent_argument_given(tools)) arguments.tools = tool_objects_argument(tools, "tools");
  if (agent_argument_given(run_config)) arguments.run_config = run_config_from_python(run_config);
  arguments.callbacks = {before_agent_callback, after_agent_callback, before_model_callback,
                         after_model_callback,  before_tool_callback, after_tool_callback};
  arguments.session = session;
  arguments.labels = text_dict_argument(labels, "labels");
  arguments.annotations = text_dict_argument(annotations, "annotations");
  arguments.provider_base_url = text_argument(provider_base_url, "provider_base_url");
  arguments.provider_api_key = secret_text_argument(provider_api_key, "provider_api_key");
  arguments.output_type = output_type;
  if (agent_argument_given(mock_provider)) arguments.mock_provider = mock_provider_from_python(mock_provider);
  arguments.execution_route = dict_argument(execution_route, "execution_route");
  return build_agent_from_python(arguments);
}

}  // namespace velk::python
