#pragma once

// The six hook points of the loop and the runner that applies one point's
// list of hooks to its payload.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "agent/agent_loop_error.hpp"
#include "agent/agent_tool.hpp"
#include "agent/callback_context.hpp"
#include "agent/conversation/agent_run.hpp"
#include "agent/tool_call_error.hpp"
#include "base/runtime/blocking_call.hpp"
#include "base/runtime/task.hpp"
#include "drune/envelope/provider_request.hpp"
#include "drune/envelope/provider_response.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::agent {

// One hook's answer: keep the payload, replace it, or fail with a platform
// error (which aborts at the point, whatever the error's code).
struct HookKeep {};
template <class Payload>
struct HookReplace {
  Payload payload;
};
struct HookFail {
  spec::VelkError error;
};
template <class Payload>
using HookOutcome = std::variant<HookKeep, HookReplace<Payload>, HookFail>;

// The outcome of a tool call as the after_tool hooks see it.
using ToolCallOutcome = std::variant<Json, ToolCallError>;

// A hook, shared by handle and called synchronously, one call at a time per
// run. The loop calls the operation of the point whose list holds the hook;
// each operation keeps the payload unless the hook overrides it. A hook that
// throws instead of answering ends the run with CallbackPanic; one that
// throws runtime::Interruption ends it as interrupted.
class AgentHook {
 public:
  AgentHook() = default;
  AgentHook(const AgentHook&) = delete;
  AgentHook& operator=(const AgentHook&) = delete;
  virtual ~AgentHook() = default;

  // Whether a call may block the thread it runs on (it calls into outside
  // code, such as an interpreter, which may sleep or wait). The loop calls
  // such a hook on the blocking pool while the run waits for its answer, and
  // any other hook on the run's own worker.
  virtual bool blocks_thread() const noexcept { return false; }

  virtual HookOutcome<std::string> before_agent(const CallbackContext& context, const std::string& input) const;
  virtual HookOutcome<AgentRun> after_agent(const CallbackContext& context, const AgentRun& run) const;
  virtual HookOutcome<drune::ProviderRequest> before_model(const CallbackContext& context,
                                                           const drune::ProviderRequest& request) const;
  virtual HookOutcome<drune::ProviderResponse> after_model(const CallbackContext& context,
                                                           const drune::ProviderResponse& response) const;
  virtual HookOutcome<Json> before_tool(const CallbackContext& context, const AgentTool& tool,
                                        const Json& arguments) const;
  virtual HookOutcome<Json> after_tool(const CallbackContext& context, const AgentTool& tool,
                                       const ToolCallOutcome& outcome) const;
};

using AgentHookHandle = std::shared_ptr<const AgentHook>;
using AgentHookList = std::vector<AgentHookHandle>;

// The result of running one list: the final payload, or, when a hook failed,
// that hook's error with the payload as it stood when the hook was called.
template <class Payload>
struct HookRunResult {
  Payload payload;
  std::optional<spec::VelkError> failure;
};

// The text a thrown value carries: what() of an exception, a thrown string
// itself, else "<non-string panic payload>".
std::string hook_panic_payload(const std::exception_ptr& thrown);

// The payload held by `current`, moved out when nothing else holds it (a call
// on the pool lets go of its share before the run resumes).
template <class Payload>
Payload hook_payload_taken(std::shared_ptr<Payload> current) {
  if (current.use_count() == 1) return std::move(*current);
  return *current;
}

// Whether a throw out of a hook ends the run without being the hook's panic:
// the run's cancellation or an interruption.
bool hook_throw_ends_run(const std::exception_ptr& thrown);

// Calls the hooks in list order, each with the payload the previous one left
// (`call` is the point's operation on one hook); stops at the first failure
// or throw. A hook's throw is thrown on as the run's CallbackPanic, unless
// it is one that ends the run as it is (hook_throw_ends_run). An empty list
// gives the payload back untouched. A hook that blocks its thread is called
// on the blocking pool; cancelling the run ends the wait for it, and the
// call, which may outlive the run, holds the hook, the payload and `call`
// itself, so `call` owns what it uses.
template <class Payload, class Call>
runtime::Task<HookRunResult<Payload>> run_hooks(const AgentHookList& hooks, std::string_view hook_name, Payload payload,
                                                Call call) {
  if (hooks.empty()) co_return HookRunResult<Payload>{std::move(payload), std::nullopt};
  auto current = std::make_shared<Payload>(std::move(payload));
  for (const AgentHookHandle& hook : hooks) {
    HookOutcome<Payload> outcome;
    std::exception_ptr thrown;
    try {
      if (hook->blocks_thread()) {
        // Named, not a temporary of the co_await expression, which GCC 12
        // may destroy twice.
        auto hook_call = [hook, current, call] { return call(*hook, static_cast<const Payload&>(*current)); };
        outcome = co_await runtime::blocking_call(std::move(hook_call));
      } else {
        outcome = call(*hook, static_cast<const Payload&>(*current));
      }
    } catch (...) {
      thrown = std::current_exception();
    }
    if (thrown) {
      if (hook_throw_ends_run(thrown)) std::rethrow_exception(thrown);
      throw AgentLoopError(AgentLoopError::CallbackPanic{std::string(hook_name), hook_panic_payload(thrown)});
    }
    if (auto* replaced = std::get_if<HookReplace<Payload>>(&outcome)) {
      current = std::make_shared<Payload>(std::move(replaced->payload));
    } else if (auto* failed = std::get_if<HookFail>(&outcome)) {
      co_return HookRunResult<Payload>{hook_payload_taken(std::move(current)), std::move(failed->error)};
    }
  }
  co_return HookRunResult<Payload>{hook_payload_taken(std::move(current)), std::nullopt};
}

// The six points, each run_hooks with its list, name and operation. The list
// must outlive the task; the context and the tool are held by the task.
runtime::Task<HookRunResult<std::string>> run_before_agent_hooks(const AgentHookList& hooks,
                                                                 const CallbackContext& context, std::string input);
runtime::Task<HookRunResult<AgentRun>> run_after_agent_hooks(const AgentHookList& hooks, const CallbackContext& context,
                                                             AgentRun run);
runtime::Task<HookRunResult<drune::ProviderRequest>> run_before_model_hooks(const AgentHookList& hooks,
                                                                            const CallbackContext& context,
                                                                            drune::ProviderRequest request);
runtime::Task<HookRunResult<drune::ProviderResponse>> run_after_model_hooks(const AgentHookList& hooks,
                                                                            const CallbackContext& context,
                                                                            drune::ProviderResponse response);
runtime::Task<HookRunResult<Json>> run_before_tool_hooks(const AgentHookList& hooks, const CallbackContext& context,
                                                         AgentToolHandle tool, Json arguments);
runtime::Task<HookRunResult<ToolCallOutcome>> run_after_tool_hooks(const AgentHookList& hooks,
                                                                   const CallbackContext& context, AgentToolHandle tool,
                                                                   ToolCallOutcome outcome);

}  // namespace velk::agent
