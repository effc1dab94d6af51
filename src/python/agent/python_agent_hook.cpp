#include "python/agent/python_agent_hook.hpp"

#include <memory>
#include <string>
#include <utility>

#include "python/agent/hook_bridges.hpp"
#include "python/binding/held_python_objects.hpp"
#include "python/binding/instance.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {
namespace {

using agent::CallbackContext;
using agent::HookKeep;
using agent::HookOutcome;

class PythonAgentHook final : public agent::AgentHook, public HoldsPythonObjects {
 public:
  PythonAgentHook(HookPoint point, Ref callback) : point_(point), callback_(std::move(callback)) {}

  // Python code may sleep or wait: the loop calls it on the blocking pool.
  bool blocks_thread() const noexcept override { return true; }

  int visit_python_objects(visitproc visit, void* arg) const override { return visit_ref(callback_, visit, arg); }

  HookOutcome<std::string> before_agent(const CallbackContext& context, const std::string& input) const override {
    if (point_ != HookPoint::BeforeAgent) return HookKeep{};
    return before_agent_bridge(callback_.get(), context, input);
  }
  HookOutcome<agent::AgentRun> after_agent(const CallbackContext& context, const agent::AgentRun& run) const override {
    if (point_ != HookPoint::AfterAgent) return HookKeep{};
    return after_agent_bridge(callback_.get(), context, run);
  }
  HookOutcome<drune::ProviderRequest> before_model(const CallbackContext& context,
                                                   const drune::ProviderRequest& request) const override {
    if (point_ != HookPoint::BeforeModel) return HookKeep{};
    return before_model_bridge(callback_.get(), context, request);
  }
  HookOutcome<drune::ProviderResponse> after_model(const CallbackContext& context,
                                                   const drune::ProviderResponse& response) const override {
    if (point_ != HookPoint::AfterModel) return HookKeep{};
    return after_model_bridge(callback_.get(), context, response);
  }
  HookOutcome<Json> before_tool(const CallbackContext& context, const agent::AgentTool& tool,
                                const Json& arguments) const override {
    if (point_ != HookPoint::BeforeTool) return HookKeep{};
    return before_tool_bridge(callback_.get(), context, tool, arguments);
  }
  HookOutcome<Json> after_tool(const CallbackContext& context, const agent::AgentTool& tool,
                               const agent::ToolCallOutcome& outcome) const override {
    if (point_ != HookPoint::AfterTool) return HookKeep{};
    return after_tool_bridge(callback_.get(), context, tool, outcome);
  }

 private:
  HookPoint point_;
  // Released with the last handle: at once on a thread that holds the
  // interpreter lock, otherwise when a thread next takes it.
  Ref callback_;
};

// The agent's list of the point.
agent::AgentHookList& python_hook_list(agent::AgentHooks& hooks, HookPoint point) {
  switch (point) {
    case HookPoint::BeforeAgent: return hooks.before_agent;
    case HookPoint::AfterAgent: return hooks.after_agent;
    case HookPoint::BeforeModel: return hooks.before_model;
    case HookPoint::AfterModel: return hooks.after_model;
    case HookPoint::BeforeTool: return hooks.before_tool;
    case HookPoint::AfterTool: return hooks.after_tool;
  }
  return hooks.after_tool;  // not reached: every point is named above
}

}  // namespace

void agent_add_python_hook(agent::Agent& agent, HookPoint point, PyObject* callback) {
  python_hook_list(agent.hooks, point).push_back(std::make_shared<const PythonAgentHook>(point, Ref::borrow(callback)));
}

int visit_python_hooks(const agent::AgentHooks& hooks, visitproc visit, void* arg) {
  for (const agent::AgentHookList* list : {&hooks.before_agent, &hooks.after_agent, &hooks.before_model,
                                           &hooks.after_model, &hooks.before_tool, &hooks.after_tool}) {
    for (const agent::AgentHookHandle& hook : *list) {
      if (const int status = visit_solely_held(hook, visit, arg); status != 0) return status;
    }
  }
  return 0;
}

}  // namespace velk::python
