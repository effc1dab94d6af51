#include "agent/run_iterations.hpp"

#include <algorithm>
#include <utility>

#include "agent/agent_hook.hpp"
#include "agent/agent_loop_error.hpp"
#include "agent/loop_records.hpp"
#include "agent/model_answer.hpp"
#include "agent/run_result.hpp"
#include "agent/tool_dispatch.hpp"
#include "spec/prompt/tool_definitions.hpp"

namespace velk::agent {
namespace {

constexpr std::size_t kDefaultToolConcurrencyCap = 8;

runtime::Task<AgentRun> finish_run(RunState& state, const CallbackContext& context, std::uint32_t iteration,
                                   std::shared_ptr<const drune::ProviderResponse> response) {
  const Agent& agent = *state.agent;
  AgentRun run;
  run.output = drune::response_text(*response).value_or("");
  run.structured_output = parse_structured_output(agent.id, *agent.prompt, run.output);
  run.iterations = iteration + 1;
  run.finish_reason = FinishReason::ModelStopped;
  run.conversation = std::move(state.conversation);
  run.provider_response = std::move(response);

  HookRunResult<AgentRun> hooked = co_await run_after_agent_hooks(agent.hooks.after_agent, context, std::move(run));
  if (hooked.failure) {
    co_return aborted_run(std::move(*hooked.failure), hooked.payload.iterations,
                          std::move(hooked.payload.conversation));
  }
  co_return std::move(hooked.payload);
}

// One iteration: its AgentRun when it ends the run, nothing when tools ran.
runtime::Task<std::optional<AgentRun>> run_iteration(RunState& state, std::uint32_t iteration, std::size_t cap) {
  const Agent& agent = *state.agent;
  JournalEntry iteration_started = IterationStarted{iteration};
  co_await append_journal_entry(*agent.journal, std::move(iteration_started));
  const CallbackContext context = run_context(state, iteration);

  drune::ProviderRequest request = build_loop_request(agent.id, state.base_request, state.seed, state.conversation);

  HookRunResult<drune::ProviderRequest> before =
      co_await run_before_model_hooks(agent.hooks.before_model, context, std::move(request));
  if (before.failure) {
    JournalEntry model_called =
        ModelCalled{provider_wire_name(state.provider), request_model(before.payload), iteration};
    co_await append_journal_entry(*agent.journal, std::move(model_called));
    JournalEntry model_answered = ModelAnswered{"callback_aborted", iteration, true};
    co_await append_journal_entry(*agent.journal, std::move(model_answered));
    co_return aborted_run(std::move(*before.failure), iteration + 1, std::move(state.conversation));
  }
  request = std::move(before.payload);

  drune::ProviderResponse answered =
      co_await call_model_journaled(*agent.journal, *state.registry, state.provider, std::move(request), iteration);

  HookRunResult<drune::ProviderResponse> after =
      co_await run_after_model_hooks(agent.hooks.after_model, context, std::move(answered));
  if (after.failure) co_return aborted_run(std::move(*after.failure), iteration + 1, std::move(state.conversation));
  auto response = std::make_shared<const drune::ProviderResponse>(std::move(after.payload));

  state.conversation.turns.push_back(AssistantTurn{response_to_history(agent.id, *response)});
  if (state.session_id) {
    SessionTurn kept_turn{Role::Assistant, drune::response_text(*response).value_or(""), std::nullopt};
    co_await append_session_turn(*agent.session_store, *state.session_id, std::move(kept_turn));
  }
  std::vector<ToolCall> calls = extract_tool_calls(*response);
  if (calls.empty()) co_return co_await finish_run(state, context, iteration, std::move(response));

  const ToolCallScope scope{agent, context, state.session_id, iteration, cap};
  std::vector<ToolResultTurn> results = co_await dispatch_tool_calls(scope, std::move(calls));
  for (ToolResultTurn& result : results) state.conversation.turns.push_back(std::move(result));
  co_return std::nullopt;
}

}  // namespace

runtime::Task<AgentRun> run_iterations(RunState& state) {
  const RunConfig& limits = state.agent->run_config;
  const std::size_t cap =
      limits.tool_concurrency_cap ? std::max<std::size_t>(*limits.tool_concurrency_cap, 1) : kDefaultToolConcurrencyCap;
  // The tools stay the same for the whole run: they are offered once, on the
  // base request every iteration's request is built from.
  state.base_request =
      spec::apply_tool_definitions(std::move(state.base_request), tool_definitions(state.agent->tools));
  for (;;) {
    if (state.iterations_started == limits.max_iterations) {
      throw AgentLoopError(AgentLoopError::MaxIterations{state.agent->id, limits.max_iterations});
    }
    const std::uint32_t iteration = state.iterations_started++;
    if (std::optional<AgentRun> ended = co_await run_iteration(state, iteration, cap)) co_return std::move(*ended);
  }
}

CallbackContext run_context(const RunState& state, std::uint32_t iteration) {
  return CallbackContext{state.agent->id, state.session_id, iteration,
                         std::make_shared<const Conversation>(state.conversation)};
}

}  // namespace velk::agent
