#include "hook_probe.hpp"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent/agent.hpp"
#include "agent/run_agent.hpp"
#include "drune/providers/mock_provider.hpp"
#include "drune/providers/provider_error.hpp"
#include "python/agent/python_agent_hook.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/agent_values.hpp"
#include "python/tool/python_tool.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::boundary_probe {

// A provider client named "mock" that answers with the queued responses in
// order, then with the echo of the user's message, and keeps every request
// it was sent.
class HookProbeProvider final : public drune::ProviderClient {
 public:
  explicit HookProbeProvider(std::vector<drune::ProviderResponse> answers)
      : answers_(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end())) {}

  runtime::Task<drune::ProviderResponse> call(drune::ProviderRequest request) const override {
    std::lock_guard<std::mutex> hold(mutex_);
    requests_.push_back(drune::provider_request_to_json_value(request));
    if (answers_.empty()) co_return drune::canned_chat_completion(drune::mock_echo_text(request));
    drune::ProviderResponse answer = std::move(answers_.front());
    answers_.pop_front();
    co_return answer;
  }
  runtime::Task<drune::ProviderStream> stream(drune::ProviderRequest) const override {
    throw drune::ProviderError(drune::ProviderError::BadRequest{"mock", "no streams"});
    co_return drune::ProviderStream{};
  }
  drune::ProviderName name() const override { return drune::ProviderName::custom("mock"); }

  std::vector<Json> requests() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::deque<drune::ProviderResponse> answers_;
  mutable std::vector<Json> requests_;
};

struct HookProbeAgent {
  agent::Agent agent;
  std::shared_ptr<const HookProbeProvider> provider;
};

}  // namespace velk::boundary_probe

namespace velk::python {
template <>
const ClassSpec& class_spec<boundary_probe::HookProbeAgent>();
}  // namespace velk::python

namespace velk::boundary_probe {
namespace {

using python::Ref;

spec::PromptSpec hook_probe_prompt() {
  spec::AuthoredPrompt authored;
  authored.provider = drune::parse_provider_name("mock");
  authored.model = "mock-model";
  authored.format = spec::PromptFormat::ChatCompletion;
  authored.body = Json::parse(R"({"messages": [{"role": "system", "content": "Be brief."}]})");
  return spec::validate_prompt(authored);
}

// `answers` is a list of provider-native responses (their JSON values);
// `tools` a list of tool objects.
HookProbeAgent hook_probe_make(PyObject* answers, PyObject* tools, std::string agent_id) {
  std::vector<drune::ProviderResponse> responses;
  for (const Json& answer : python::py_to_json_value(answers))
    responses.push_back(drune::read_provider_response(answer));
  HookProbeAgent made;
  made.provider = std::make_shared<const HookProbeProvider>(std::move(responses));
  made.agent.id = std::move(agent_id);
  made.agent.prompt = std::make_shared<const spec::PromptSpec>(hook_probe_prompt());
  made.agent.provider_registry =
      std::make_shared<const drune::ProviderRegistry>(drune::ProviderRegistry().with_client(made.provider));
  if (tools != nullptr && tools != Py_None) {
    const Py_ssize_t count = PySequence_Size(tools);
    if (count < 0) python::PythonError::throw_pending();
    for (Py_ssize_t index = 0; index < count; ++index) {
      Ref tool = Ref::checked(PySequence_GetItem(tools, index));
      agent::agent_add_tool(made.agent, python::tool_from_python(tool.get()));
    }
  }
  return made;
}

template <python::HookPoint Point>
void hook_probe_add(HookProbeAgent& self, PyObject* callback) {
  python::agent_add_python_hook(self.agent, Point, callback);
}

// Runs the agent under a shared borrow, as the agent's run does: a hook
// that registers on the same object meanwhile is refused.
Ref hook_probe_run(const HookProbeAgent& self, std::string input, std::optional<std::string> session_id) {
  auto native = std::make_shared<const agent::Agent>(self.agent);
  agent::AgentRun run = python::run_blocking_traced(
      agent::run_agent(std::move(native), std::move(input), std::move(session_id), nullptr));
  return python::agent_run_into_python(std::move(run));
}

// The envelopes of the requests the provider was sent, in order.
Ref hook_probe_requests(const HookProbeAgent& self) {
  Json requests = Json::array();
  for (Json& request : self.provider->requests()) requests.push_back(std::move(request));
  return python::json_value_into_python(requests);
}

std::size_t hook_probe_hook_count(const HookProbeAgent& self) {
  const agent::AgentHooks& hooks = self.agent.hooks;
  return hooks.before_agent.size() + hooks.after_agent.size() + hooks.before_model.size() + hooks.after_model.size() +
         hooks.before_tool.size() + hooks.after_tool.size();
}

}  // namespace

void add_hook_probe(PyObject* module) { python::add_class<HookProbeAgent>(module); }

}  // namespace velk::boundary_probe

namespace velk::python {

template <>
const ClassSpec& class_spec<boundary_probe::HookProbeAgent>() {
  using boundary_probe::hook_probe_add;
  using boundary_probe::HookProbeAgent;
  static const ClassSpec spec =
      ClassBuilder<HookProbeAgent>("HookedAgent", "_velk_boundary_probe", "An agent over a scripted provider.")
          .constructor<"__new__(answers, tools=None, agent_id='probe-agent')", &boundary_probe::hook_probe_make>()
          .method<"add_before_agent(callback)", &hook_probe_add<HookPoint::BeforeAgent>>("Registers a hook.")
          .method<"add_after_agent(callback)", &hook_probe_add<HookPoint::AfterAgent>>("Registers a hook.")
          .method<"add_before_model(callback)", &hook_probe_add<HookPoint::BeforeModel>>("Registers a hook.")
          .method<"add_after_model(callback)", &hook_probe_add<HookPoint::AfterModel>>("Registers a hook.")
          .method<"add_before_tool(callback)", &hook_probe_add<HookPoint::BeforeTool>>("Registers a hook.")
          .method<"add_after_tool(callback)", &hook_probe_add<HookPoint::AfterTool>>("Registers a hook.")
          .method<"run(input, session_id=None)", &boundary_probe::hook_probe_run>("Runs the agent once.")
          .method<"requests()", &boundary_probe::hook_probe_requests>("The requests the provider was sent.")
          .getter<&boundary_probe::hook_probe_hook_count>("hook_count", "How many hooks the agent holds.")
          .build();
  return spec;
}

}  // namespace velk::python
