#include "agent/agent_hook.hpp"

namespace velk::agent {

HookOutcome<std::string> AgentHook::before_agent(const CallbackContext&, const std::string&) const { return HookKeep{}; }

HookOutcome<AgentRun> AgentHook::after_agent(const CallbackContext&, const AgentRun&) const { return HookKeep{}; }

HookOutcome<drune::ProviderRequest> AgentHook::before_model(const CallbackContext&,
                                                            const drune::ProviderRequest&) const {
  return HookKeep{};
}

HookOutcome<drune::ProviderResponse> AgentHook::after_model(const CallbackContext&,
                                                            const drune::ProviderResponse&) const {
  return HookKeep{};
}

HookOutcome<Json> AgentHook::before_tool(const CallbackContext&, const AgentTool&, const Json&) const {
  return HookKeep{};
}

HookOutcome<Json> AgentHook::after_tool(const CallbackContext&, const AgentTool&, const ToolCallOutcome&) const {
  return HookKeep{};
}

std::string hook_panic_payload(const std::exception_ptr& thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& error) {
    return error.what();
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return text;
  } catch (...) {
    return "<non-string panic payload>";
  }
}

HookRunResult<std::string> run_before_agent_hooks(const AgentHookList& hooks, const CallbackContext& context,
                                                  std::string input) {
  return run_hooks(hooks, "before_agent", std::move(input),
                   [&](const AgentHook& hook, const std::string& payload) { return hook.before_agent(context, payload); });
}

HookRunResult<AgentRun> run_after_agent_hooks(const AgentHookList& hooks, const CallbackContext& context, AgentRun run) {
  return run_hooks(hooks, "after_agent", std::move(run),
                   [&](const AgentHook& hook, const AgentRun& payload) { return hook.after_agent(context, payload); });
}

HookRunResult<drune::ProviderRequest> run_before_model_hooks(const AgentHookList& hooks, const CallbackContext& context,
                                                             drune::ProviderRequest request) {
  return run_hooks(hooks, "before_model", std::move(request),
                   [&](const AgentHook& hook, const drune::ProviderRequest& payload) {
                     return hook.before_model(context, payload);
                   });
}

HookRunResult<drune::ProviderResponse> run_after_model_hooks(const AgentHookList& hooks,
                                                             const CallbackContext& context,
                                                             drune::ProviderResponse response) {
  return run_hooks(hooks, "after_model", std::move(response),
                   [&](const AgentHook& hook, const drune::ProviderResponse& payload) {
                     return hook.after_model(context, payload);
                   });
}

HookRunResult<Json> run_before_tool_hooks(const AgentHookList& hooks, const CallbackContext& context,
                                          const AgentTool& tool, Json arguments) {
  return run_hooks(hooks, "before_tool", std::move(arguments),
                   [&](const AgentHook& hook, const Json& payload) { return hook.before_tool(context, tool, payload); });
}

HookRunResult<ToolCallOutcome> run_after_tool_hooks(const AgentHookList& hooks, const CallbackContext& context,
                                                    const AgentTool& tool, ToolCallOutcome outcome) {
  // A replacement is always an output.
  return run_hooks(hooks, "after_tool", std::move(outcome),
                   [&](const AgentHook& hook, const ToolCallOutcome& payload) -> HookOutcome<ToolCallOutcome> {
                     HookOutcome<Json> answer = hook.after_tool(context, tool, payload);
                     if (auto* replaced = std::get_if<HookReplace<Json>>(&answer)) {
                       return HookReplace<ToolCallOutcome>{ToolCallOutcome(std::move(replaced->payload))};
                     }
                     if (auto* failed = std::get_if<HookFail>(&answer)) return HookFail{std::move(failed->error)};
                     return HookKeep{};
                   });
}

}  // namespace velk::agent
