#include "python/agent/collected_python_hook.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "python/binding/held_python_objects.hpp"

namespace velk::python {
namespace {

using agent::CallbackContext;
using agent::HookOutcome;

// A Python hook and the callable it holds a strong reference to for its
// whole life; every operation is the hook's own.
class CollectedPythonHook final : public agent::AgentHook, public HoldsPythonObjects {
 public:
  CollectedPythonHook(agent::AgentHookHandle hook, PyObject* callable)
      : hook_(std::move(hook)), callable_(callable) {}

  HookOutcome<std::string> before_agent(const CallbackContext& context, const std::string& input) const override {
    return hook_->before_agent(context, input);
  }
  HookOutcome<agent::AgentRun> after_agent(const CallbackContext& context, const agent::AgentRun& run) const override {
    return hook_->after_agent(context, run);
  }
  HookOutcome<drune::ProviderRequest> before_model(const CallbackContext& context,
                                                   const drune::ProviderRequest& request) const override {
    return hook_->before_model(context, request);
  }
  HookOutcome<drune::ProviderResponse> after_model(const CallbackContext& context,
                                                   const drune::ProviderResponse& response) const override {
    return hook_->after_model(context, response);
  }
  HookOutcome<Json> before_tool(const CallbackContext& context, const agent::AgentTool& tool,
                                const Json& arguments) const override {
    return hook_->before_tool(context, tool, arguments);
  }
  HookOutcome<Json> after_tool(const CallbackContext& context, const agent::AgentTool& tool,
                               const agent::ToolCallOutcome& outcome) const override {
    return hook_->after_tool(context, tool, outcome);
  }

  // The reference the hook holds, while this is the hook's only holder.
  int visit_python_objects(visitproc visit, void* arg) const override {
    return hook_.use_count() == 1 ? visit(callable_, arg) : 0;
  }

 private:
  agent::AgentHookHandle hook_;
  // Borrowed: the hook keeps it alive.
  PyObject* callable_;
};

// The agent's hook lists in the order of the points.
constexpr std::array<agent::AgentHookList agent::AgentHooks::*, 6> kHookListOfPoint{
    &agent::AgentHooks::before_agent, &agent::AgentHooks::after_agent, &agent::AgentHooks::before_model,
    &agent::AgentHooks::after_model,  &agent::AgentHooks::before_tool, &agent::AgentHooks::after_tool};

}  // namespace

void agent_add_collected_python_hook(agent::Agent& agent, HookPoint point, PyObject* callback) {
  agent_add_python_hook(agent, point, callback);
  agent::AgentHookHandle& added = (agent.hooks.*kHookListOfPoint[static_cast<std::size_t>(point)]).back();
  added = std::make_shared<const CollectedPythonHook>(std::move(added), callback);
}

int visit_collected_python_hooks(const agent::AgentHooks& hooks, visitproc visit, void* arg) {
  for (const agent::AgentHookList agent::AgentHooks::*list : kHookListOfPoint) {
    for (const agent::AgentHookHandle& hook : hooks.*list) {
      if (const int status = visit_solely_held(hook, visit, arg); status != 0) return status;
    }
  }
  return 0;
}

}  // namespace velk::python
