#include <string>
#include <utility>
#include <vector>

#include "agent/card/agent_card_documents.hpp"
#include "agent/card/agent_card_projection.hpp"
#include "base/text/debug.hpp"
#include "python/agent/agent_card_methods.hpp"
#include "python/agent/agent_construction.hpp"
#include "python/agent/agent_methods.hpp"
#include "python/agent/agent_object.hpp"
#include "python/agent/python_agent_hook.hpp"
#include "python/binding/held_python_objects.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "python/submodules/submodules.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/prompt/provider_dispatch.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kAgentDoc =
    "Runnable Velk Agent with local card projection and Drune loop execution.\n"
    "\n"
    "The prompt owns provider, model and system instructions; the agent adds\n"
    "runtime-local tools, hooks, session memory and run limits. `run` drives\n"
    "the bounded tool loop and returns an `AgentRun`. The `add_*`, `set_tools`\n"
    "and `with_*` methods change the agent in place and fail while a run of\n"
    "the same agent is in progress.";

std::optional<std::string> agent_name(const AgentObject& object) { return object.record().name; }
std::optional<std::string> agent_version(const AgentObject& object) { return object.record().version; }
std::optional<std::string> agent_space(const AgentObject& object) { return object.record().space; }
std::string agent_id(const AgentObject& object) { return object.record().id; }

Ref agent_prompt(const AgentObject& object) {
  return wrap_prompt_object(PromptObject{*object.record().prompt, object.prompt_output_class});
}

std::string agent_provider(const AgentObject& object) {
  return std::string(spec::prompt_provider_name(*object.record().prompt).id());
}

std::string agent_model(const AgentObject& object) { return object.record().prompt->model; }
std::vector<std::string> agent_tool_names(const AgentObject& object) { return object.record().tool_names; }

std::string agent_optional_debug(const std::optional<std::string>& text) {
  return text::debug_optional(text ? std::optional<std::string>(text::debug_quoted(*text)) : std::nullopt);
}

std::string agent_repr(const AgentObject& object) {
  const agent::Agent& native = object.record();
  return "Agent(name=" + agent_optional_debug(native.name) + ", version=" + agent_optional_debug(native.version) +
         ", model=" + text::debug_quoted(native.prompt->model) + ")";
}

void agent_save(const AgentObject& object, const FileSystemPath& path) {
  agent::save_agent_card(object.record(), path.path);
}

Ref agent_from_yaml(const FileSystemPath& path) { return agent_into_python(agent_from_card_file(path)); }

std::string agent_to_yaml_string(const AgentObject& object) { return agent::write_agent_card_yaml(object.record()); }

Ref agent_to_card(const AgentObject& object) { return agent_card_object(object.record()); }

std::string agent_model_dump_json(const AgentObject& object) { return agent_card_json(object.record()); }

Ref agent_model_validate_json(const std::string& data) { return agent_into_python(agent_from_card_json(data)); }

void agent_validate_registrable(const AgentObject& object) { agent::validate_registrable(object.record()); }

// The reference a non-empty handle of python_object_handle holds.
const Ref& python_object_of_handle(const std::shared_ptr<const void>& handle) {
  return *static_cast<const Ref*>(handle.get());
}

// The hook registrations work on a copy of the record, swapped in.
template <HookPoint Point>
void agent_add_hook_method(AgentObject& object, PyObject* callback) {
  change_agent_record(object, [&](agent::Agent& native) { agent_add_python_hook(native, Point, callback); });
}

}  // namespace

template <>
const ClassSpec& class_spec<AgentObject>() {
  static const ClassSpec spec =
      ClassBuilder<AgentObject>("Agent", "velk.agent", std::string(kAgentDoc))
          .constructor<
              "__new__(*, prompt: velk.prompt.Prompt | JsonValue, name=None, version=None, space=None, id=None, "
              "tools: Sequence[Tool] | None = None, run_config: velk.agent.RunConfig | None = None, "
              "before_agent_callback: Callable[..., Any] | None = None, "
              "after_agent_callback: Callable[..., Any] | None = None, "
              "before_model_callback: Callable[..., Any] | None = None, "
              "after_model_callback: Callable[..., Any] | None = None, "
              "before_tool_callback: Callable[..., Any] | None = None, "
              "after_tool_callback: Callable[..., Any] | None = None, session: SessionStore | None = None, "
              "labels: dict[str, str] | None = None, annotations: dict[str, str] | None = None, "
              "provider_base_url: str | None = None, provider_api_key: str | None = None, "
              "output_type: Callable[..., Any] | None = None, mock_provider: velk.agent.MockProvider | None = None, "
              "execution_route: JsonObject | None = None)",
              &make_agent_object>()
          .getter<&agent_name>("name", "Optional envelope name.")
          .getter<&agent_version>("version", "Optional envelope version.")
          .getter<&agent_space>("space", "Optional envelope space.")
          .getter<&agent_id>("id", "Stable runtime id used for diagnostics.")
          .getter<&agent_prompt, "velk.prompt.Prompt">("prompt",
                                                       "Resolved Prompt that owns provider and model identity.")
          .getter<&agent_provider>("provider", "Provider name read from the resolved Prompt.")
          .getter<&agent_model>("model", "Model name read from the resolved Prompt.")
          .getter<&agent_tool_names>("tool_names", "Runtime-local tool names attached to this Agent.")
          .method<"save(path)", &agent_save>("Save this Agent as a YAML Agent Card on local disk.")
          .static_method<"from_yaml(path) -> velk.agent.Agent", &agent_from_yaml>(
              "Load an Agent from a YAML Agent Card on local disk.")
          .method<"to_yaml_string()", &agent_to_yaml_string>("Return this Agent Card envelope as a YAML string.")
          .method<"to_card() -> velk.cards.agent.AgentCard", &agent_to_card>(
              "Return this Agent as a typed `velk.cards.agent.AgentCard`.\n"
              "\n"
              "The native Agent Card is built here and handed to the card package's\n"
              "draft constructor as JSON.")
          .method<"model_dump_json()", &agent_model_dump_json>("Return this Agent Card envelope as JSON.")
          .static_method<"model_validate_json(data) -> velk.agent.Agent", &agent_model_validate_json>(
              "Validate an Agent Card envelope JSON payload into an Agent.")
          .method<"validate_registrable()", &agent_validate_registrable>(
              "Validate whether this local Agent can be durably registered.")
          .method<
              "run(input: JsonValue, *, session_id=None, output_type: Callable[..., Any] | None = None, "
              "execution_route: JsonObject | None = None) -> velk.agent.AgentRun",
              &agent_run>(
              "Run the bounded tool loop and return an AgentRun value.\n"
              "\n"
              "`execution_route`, when given, replaces the declared route whole for\n"
              "this run only; the Agent and its saved Card keep their own route.\n"
              "\n"
              "Errors\n"
              "------\n"
              "Raises `VelkError` when the input, route, or output type cannot be\n"
              "converted, the run fails, or the structured output does not instantiate\n"
              "the output type.")
          .method<"add_tool(tool: Tool)", &agent_add_tool_method>("Add one runtime-local tool in place.")
          .method<"set_tools(tools: Sequence[Tool])", &agent_set_tools_method>("Replace runtime-local tools in place.")
          .method<"with_prompt(prompt: velk.prompt.Prompt)", &agent_with_prompt>(
              "Replace the resolved Prompt in place.")
          .method<"with_session(session: SessionStore)", &agent_with_session>(
              "Replace the session memory backend in place.")
          .method<"with_run_config(run_config)", &agent_with_run_config>("Replace run configuration in place.")
          .method<"as_tool(*, description=None) -> Tool", &agent_as_tool>(
              "Return this Agent as a runtime-local delegate tool.")
          .method<"add_before_agent(callback: Callable[..., Any])", &agent_add_hook_method<HookPoint::BeforeAgent>>(
              "Register a before-agent callback in place.")
          .method<"add_after_agent(callback: Callable[..., Any])", &agent_add_hook_method<HookPoint::AfterAgent>>(
              "Register an after-agent callback in place.")
          .method<"add_before_model(callback: Callable[..., Any])", &agent_add_hook_method<HookPoint::BeforeModel>>(
              "Register a before-model callback in place.")
          .method<"add_after_model(callback: Callable[..., Any])", &agent_add_hook_method<HookPoint::AfterModel>>(
              "Register an after-model callback in place.")
          .method<"add_before_tool(callback: Callable[..., Any])", &agent_add_hook_method<HookPoint::BeforeTool>>(
              "Register a before-tool callback in place.")
          .method<"add_after_tool(callback: Callable[..., Any])", &agent_add_hook_method<HookPoint::AfterTool>>(
              "Register an after-tool callback in place.")
          .repr<&agent_repr>()
          .build();
  return spec;
}

const agent::Agent& AgentObject::record() const { return *record_handle(); }

const std::shared_ptr<const agent::Agent>& AgentObject::record_handle() const {
  if (!agent) throw spec::VelkError(spec::VelkErrorKind::AgentValidation, "Agent was cleared by the garbage collector");
  return agent;
}

int AgentObject::traverse(visitproc visit, void* arg) const {
  if (const int status = visit_ref(prompt_output_class, visit, arg); status != 0) return status;
  if (agent.use_count() != 1) return 0;
  if (const int status = visit_python_hooks(agent->hooks, visit, arg); status != 0) return status;
  for (const agent::AgentToolHandle& tool : agent->tools) {
    if (const int status = visit_solely_held(tool, visit, arg); status != 0) return status;
  }
  if (const int status = visit_solely_held(agent->session_store, visit, arg); status != 0) return status;
  return agent->output_type.use_count() == 1 ? visit_ref(python_object_of_handle(agent->output_type), visit, arg) : 0;
}

void AgentObject::clear() {
  agent.reset();
  prompt_output_class = Ref();
}

Ref agent_into_python(agent::Agent agent) {
  return to_python(AgentObject{std::make_shared<const agent::Agent>(std::move(agent)), Ref()});
}

void change_agent_record(AgentObject& object, const std::function<void(agent::Agent&)>& change) {
  auto changed = std::make_shared<agent::Agent>(object.record());
  change(*changed);
  object.agent = std::move(changed);
}

std::shared_ptr<const void> python_object_handle(Ref object) { return std::make_shared<const Ref>(std::move(object)); }

Ref python_object_of(const std::shared_ptr<const void>& handle) {
  return handle ? python_object_of_handle(handle) : Ref();
}

void add_agent_class(PyObject* agent) { add_class<AgentObject>(agent); }

}  // namespace velk::python
