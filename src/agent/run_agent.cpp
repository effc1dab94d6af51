#include "agent/run_agent.hpp"

#include <utility>
#include <vector>

#include "agent/agent_hook.hpp"
#include "agent/agent_loop_error.hpp"
#include "agent/gateway_route.hpp"
#include "agent/loop_records.hpp"
#include "agent/run_frame.hpp"
#include "agent/run_iterations.hpp"
#include "agent/run_result.hpp"
#include "spec/prompt/prompt_spec_error.hpp"
#include "spec/prompt/provider_dispatch.hpp"
#include "spec/prompt/render_prompt.hpp"

namespace velk::agent {
namespace {

constexpr std::size_t kDefaultSessionRecentLimit = 50;

runtime::Task<std::vector<SessionTurn>> run_recent_turns(const RunState& state) {
  const std::size_t limit = state.agent->run_config.session_recent_limit.value_or(kDefaultSessionRecentLimit);
  std::optional<SessionStoreError> failure;
  try {
    co_return co_await state.agent->session_store->recent(*state.session_id, limit);
  } catch (const SessionStoreError& error) {
    failure = error;
  }
  throw AgentLoopError(AgentLoopError::SessionRecentFailed{*state.session_id, std::move(*failure)});
}

// The start of a run; an AgentRun when a before_agent hook aborts it.
runtime::Task<std::optional<AgentRun>> start_run(RunState& state, std::string input) {
  const Agent& agent = *state.agent;
  JournalEntry run_started = RunStarted{agent.id, journal_input_preview(input), state.session_id};
  co_await append_journal_entry(*agent.journal, std::move(run_started));
  classify_request_shape(agent.id, agent.prompt->request);
  if (state.session_id) {
    std::vector<SessionTurn> recent = co_await run_recent_turns(state);
    state.conversation.turns = session_history(agent.prompt->request, std::move(recent));
  }
  state.conversation.turns.push_back(UserTurn{input});
  if (state.session_id) {
    SessionTurn kept_turn{Role::User, input, std::nullopt};
    co_await append_session_turn(*agent.session_store, *state.session_id, std::move(kept_turn));
  }

  HookRunResult<std::string> hooked =
      co_await run_before_agent_hooks(agent.hooks.before_agent, run_context(state, 0), std::move(input));
  if (hooked.failure) co_return aborted_run(std::move(*hooked.failure), 0, std::move(state.conversation));
  std::get<UserTurn>(state.conversation.turns.back()).content = std::move(hooked.payload);

  drune::ProviderRequest rendered;
  try {
    rendered = spec::render_prompt(*agent.prompt, {});
  } catch (const spec::PromptSpecError& error) {
    throw AgentLoopError(AgentLoopError::Prompt{agent.id, error.what()});
  }
  state.seed = seed_history(agent.id, rendered);
  state.base_request = std::move(rendered);
  co_return std::nullopt;
}

runtime::Task<AgentRun> started_run(RunState& state, std::string input) {
  if (std::optional<AgentRun> aborted = co_await start_run(state, std::move(input))) co_return std::move(*aborted);
  co_return co_await run_iterations(state);
}

}  // namespace

runtime::Task<AgentRun> run_agent(std::shared_ptr<const Agent> agent, std::string input,
                                  std::optional<std::string> session_id,
                                  std::shared_ptr<const drune::ProviderRegistry> fallback_registry) {
  // A refused route ends the run before its first journal entry.
  std::shared_ptr<const drune::ProviderRegistry> gateway_registry = check_gateway_route(*agent);
  RunState state;
  state.agent = agent;
  state.session_id = std::move(session_id);
  if (gateway_registry) {
    state.registry = std::move(gateway_registry);
  } else if (agent->provider_registry) {
    state.registry = agent->provider_registry;
  } else {
    state.registry = std::move(fallback_registry);
  }
  state.provider = spec::prompt_provider_name(*agent->prompt);
  runtime::Task<AgentRun> started = started_run(state, std::move(input));
  co_return co_await run_framed(*agent, std::move(started));
}

}  // namespace velk::agent
