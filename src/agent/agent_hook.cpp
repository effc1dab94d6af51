#include "agent/agent_hook.hpp"

#include <asio/error.hpp>
#include <asio/system_error.hpp>

#include "base/runtime/interruption.hpp"

namespace velk::agent {

HookOutcome<std::string> AgentHook::before_agent(const CallbackContext&, const std::string&) const {
  return HookKeep{};
}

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

bool hook_throw_ends_run(const std::exception_ptr& thrown) {
  if (runtime::is_interruption(thrown)) return true;
  try {
    std::rethrow_exception(thrown);
  } catch (const asio::system_error& error) {
    return error.code() == asio::error::operation_aborted;
  } catch (...) {
    return false;
  }
}

runtime::Task<HookRunResult<std::string>> run_before_agent_hooks(const AgentHookList& hooks,
                                                                 const CallbackContext& context, std::string input) {
  return run_hooks(
      hooks, "before_agent", std::move(input),
      [context](const AgentHook& hook, const std::string& payload) { return hook.before_agent(context, payload); });
}

runtime::Task<HookRunResult<AgentRun>> run_after_agent_hooks(const AgentHookList& hooks, const CallbackContext& context,
                                                             AgentRun run) {
  return run_hooks(hooks, "after_agent", std::move(run), [context](const AgentHook& hook, const AgentRun& payload) {
    return hook.after_agent(context, payload);
  });
}

runtime::Task<HookRunResult<drune::ProviderRequest>> run_before_model_hooks(const AgentHookList& hooks,
                                                                            const CallbackContext& context,
                                                                            drune::ProviderRequest request) {
  return run_hooks(hooks, "before_model", std::move(request),
                   [context](const AgentHook& hook, const drune::ProviderRequest& payload) {
                     return hook.before_model(context, payload);
                   });
}

runtime::Task<HookRunResult<drune::ProviderResponse>> run_after_model_hooks(const AgentHookList& hooks,
                                                                            const CallbackContext& context,
                                                                            drune::ProviderResponse response) {
  return run_hooks(hooks, "after_model", std::move(response),
                   [context](const AgentHook& hook, const drune::ProviderResponse& payload) {
                     return hook.after_model(context, payload);
                   });
}

runtime::Task<HookRunResult<Json>> run_before_tool_hooks(const AgentHookList& hooks, const CallbackContext& context,
                                                         AgentToolHandle tool, Json arguments) {
  return run_hooks(hooks, "before_tool", std::move(arguments),
                   [context, tool = std::move(tool)](const AgentHook& hook, const Json& payload) {
                     return hook.before_tool(context, *tool, payload);
                   });
}

runtime::Task<HookRunResult<ToolCallOutcome>> run_after_tool_hooks(const AgentHookList& hooks,
                                                                   const CallbackContext& context, AgentToolHandle tool,
                                                                   ToolCallOutcome outcome) {
  // A replacement is always an output.
  return run_hooks(hooks, "after_tool", std::move(outcome),
                   [context, tool = std::move(tool)](const AgentHook& hook,
                                                     const ToolCallOutcome& payload) -> HookOutcome<ToolCallOutcome> {
                     HookOutcome<Json> answer = hook.after_tool(context, *tool, payload);
                     if (auto* replaced = std::get_if<HookReplace<Json>>(&answer)) {
                       return HookReplace<ToolCallOutcome>{ToolCallOutcome(std::move(replaced->payload))};
                     }
                     if (auto* failed = std::get_if<HookFail>(&answer)) return HookFail{std::move(failed->error)};
                     return HookKeep{};
                   });
}

}  // namespace velk::agent
