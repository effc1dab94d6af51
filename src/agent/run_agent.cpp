#include "agent/run_agent.hpp"

#include <algorithm>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <exception>
#include <utility>
#include <variant>
#include <vector>

#include "agent/agent_hook.hpp"
#include "agent/agent_loop_error.hpp"
#include "agent/loop_records.hpp"
#include "agent/loop_request.hpp"
#include "agent/model_answer.hpp"
#include "agent/run_result.hpp"
#include "agent/tool_dispatch.hpp"
#include "spec/prompt/prompt_spec_error.hpp"
#include "spec/prompt/provider_dispatch.hpp"
#include "spec/prompt/render_prompt.hpp"

namespace velk::agent {
namespace {

constexpr std::size_t kDefaultSessionRecentLimit = 50;
constexpr std::size_t kDefaultToolConcurrencyCap = 8;

// What one run owns across its suspensions.
struct RunState {
  std::shared_ptr<const Agent> agent;
  std::optional<std::string> session_id;
  std::shared_ptr<const drune::ProviderRegistry> registry;
  drune::ProviderName provider;
  Conversation conversation;
  std::vector<HistoryMessage> seed;
  drune::ProviderRequest base_request;
  std::uint32_t iterations_started = 0;
};

CallbackContext run_context(const RunState& state, std::uint32_t iteration) {
  return CallbackContext{state.agent->id, state.session_id, iteration,
                         std::make_shared<const Conversation>(state.conversation)};
}

// A session's assistant text in the form of the prompt's request.
HistoryMessage run_assistant_message_from_text(const drune::ProviderRequest& request, std::string text) {
  if (request.kind() == drune::ProviderRequestKind::OpenAiResponses) {
    return std::vector<drune::OpenAiResponseItem>{drune::OpenAiMessageItem{
        "assistant", {drune::OpenAiResponseContentPart(drune::OpenAiOutputTextPart{std::move(text)})}}};
  }
  switch (spec::request_provider_name(request).kind) {
    case drune::ProviderName::Kind::Anthropic: {
      drune::AnthropicTextBlock block;
      block.text = std::move(text);
      return drune::AnthropicMessage{"assistant", {drune::AnthropicContentBlock(std::move(block))}};
    }
    case drune::ProviderName::Kind::Google:
    case drune::ProviderName::Kind::Vertex:
      return drune::GoogleContent{"model", {drune::GooglePart(drune::GoogleTextPart{std::move(text)})}};
    default: break;
  }
  drune::OpenAiChatMessage message;
  message.role = "assistant";
  message.content = drune::OpenAiMessageContent(std::move(text));
  return message;
}

ConversationTurn run_turn_from_session(const drune::ProviderRequest& request, SessionTurn turn) {
  switch (turn.role) {
    case Role::System: return SystemTurn{std::move(turn.content)};
    case Role::User: return UserTurn{std::move(turn.content)};
    case Role::Assistant: return AssistantTurn{run_assistant_message_from_text(request, std::move(turn.content))};
    case Role::Tool: break;
  }
  return ToolResultTurn{turn.call_id.value_or(""), true, Json(std::move(turn.content))};
}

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
    for (SessionTurn& turn : recent) {
      state.conversation.turns.push_back(run_turn_from_session(agent.prompt->request, std::move(turn)));
    }
  }
  state.conversation.turns.push_back(UserTurn{input});
  if (state.session_id) {
    SessionTurn kept_turn{Role::User, input, std::nullopt};
    co_await append_session_turn(*agent.session_store, *state.session_id, std::move(kept_turn));
  }

  HookRunResult<std::string> hooked = run_before_agent_hooks(agent.hooks.before_agent, run_context(state, 0), input);
  if (auto* panicked = std::get_if<HookPanicked>(&hooked)) throw panicked->error;
  if (auto* stopped = std::get_if<HookStopped<std::string>>(&hooked)) {
    co_return aborted_run(std::move(stopped->error), 0, state.conversation);
  }
  std::get<UserTurn>(state.conversation.turns.back()).content =
      std::move(std::get<HookCompleted<std::string>>(hooked).payload);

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

runtime::Task<AgentRun> finish_run(RunState& state, const CallbackContext& context, std::uint32_t iteration,
                                   std::shared_ptr<const drune::ProviderResponse> response) {
  const Agent& agent = *state.agent;
  AgentRun run;
  run.output = drune::response_text(*response).value_or("");
  run.structured_output = parse_structured_output(agent.id, *agent.prompt, run.output);
  run.iterations = iteration + 1;
  run.finish_reason = FinishReason::ModelStopped;
  run.conversation = state.conversation;
  run.provider_response = std::move(response);

  HookRunResult<AgentRun> hooked = run_after_agent_hooks(agent.hooks.after_agent, context, std::move(run));
  if (auto* panicked = std::get_if<HookPanicked>(&hooked)) throw panicked->error;
  if (auto* stopped = std::get_if<HookStopped<AgentRun>>(&hooked)) {
    co_return aborted_run(std::move(stopped->error), stopped->payload.iterations,
                          std::move(stopped->payload.conversation));
  }
  co_return std::move(std::get<HookCompleted<AgentRun>>(hooked).payload);
}

// One iteration: its AgentRun when it ends the run, nothing when tools ran.
runtime::Task<std::optional<AgentRun>> run_iteration(RunState& state, std::uint32_t iteration, std::size_t cap) {
  const Agent& agent = *state.agent;
  JournalEntry iteration_started = IterationStarted{iteration};
  co_await append_journal_entry(*agent.journal, std::move(iteration_started));
  const CallbackContext context = run_context(state, iteration);

  drune::ProviderRequest request = build_loop_request(agent.id, state.base_request, state.seed, state.conversation);
  if (!agent.tools.empty()) request = spec::apply_tool_definitions(std::move(request), tool_definitions(agent.tools));

  HookRunResult<drune::ProviderRequest> before =
      run_before_model_hooks(agent.hooks.before_model, context, std::move(request));
  if (auto* panicked = std::get_if<HookPanicked>(&before)) throw panicked->error;
  if (auto* stopped = std::get_if<HookStopped<drune::ProviderRequest>>(&before)) {
    JournalEntry model_called = ModelCalled{provider_wire_name(state.provider), request_model(stopped->payload), iteration};
    co_await append_journal_entry(*agent.journal, std::move(model_called));
    JournalEntry model_answered = ModelAnswered{"callback_aborted", iteration, true};
    co_await append_journal_entry(*agent.journal, std::move(model_answered));
    co_return aborted_run(std::move(stopped->error), iteration + 1, state.conversation);
  }
  request = std::move(std::get<HookCompleted<drune::ProviderRequest>>(before).payload);

  JournalEntry model_called = ModelCalled{provider_wire_name(state.provider), request_model(request), iteration};
  co_await append_journal_entry(*agent.journal, std::move(model_called));
  std::optional<drune::ProviderResponse> answered;
  std::optional<drune::DruneRuntimeError> dispatch_failure;
  try {
    answered = co_await dispatch_provider_request(*state.registry, state.provider, std::move(request));
  } catch (const drune::DruneRuntimeError& error) {
    dispatch_failure = error;
  }
  if (dispatch_failure) {
    JournalEntry model_answered = ModelAnswered{"provider_error:" + std::string(dispatch_failure->what()), iteration, true};
    co_await append_journal_entry(*agent.journal, std::move(model_answered));
    throw AgentLoopError(AgentLoopError::Provider{std::move(*dispatch_failure)});
  }
  JournalEntry model_answered = ModelAnswered{finish_detail(*answered), iteration, false};
  co_await append_journal_entry(*agent.journal, std::move(model_answered));

  HookRunResult<drune::ProviderResponse> after =
      run_after_model_hooks(agent.hooks.after_model, context, std::move(*answered));
  if (auto* panicked = std::get_if<HookPanicked>(&after)) throw panicked->error;
  if (auto* stopped = std::get_if<HookStopped<drune::ProviderResponse>>(&after)) {
    co_return aborted_run(std::move(stopped->error), iteration + 1, state.conversation);
  }
  auto response = std::make_shared<const drune::ProviderResponse>(
      std::move(std::get<HookCompleted<drune::ProviderResponse>>(after).payload));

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

runtime::Task<AgentRun> run_iterations(RunState& state) {
  const RunConfig& limits = state.agent->run_config;
  const std::size_t cap =
      limits.tool_concurrency_cap ? std::max<std::size_t>(*limits.tool_concurrency_cap, 1) : kDefaultToolConcurrencyCap;
  for (;;) {
    if (state.iterations_started == limits.max_iterations) {
      throw AgentLoopError(AgentLoopError::MaxIterations{state.agent->id, limits.max_iterations});
    }
    const std::uint32_t iteration = state.iterations_started++;
    if (std::optional<AgentRun> ended = co_await run_iteration(state, iteration, cap)) co_return std::move(*ended);
  }
}

runtime::Task<AgentRun> started_run(RunState& state, std::string input) {
  if (std::optional<AgentRun> aborted = co_await start_run(state, std::move(input))) co_return std::move(*aborted);
  co_return co_await run_iterations(state);
}

// The started run with its failure as a value: the race against the
// deadline ends with the first operand to end, failed or not.
struct StartedOutcome {
  std::optional<AgentRun> run;
  std::exception_ptr failure;
};

runtime::Task<StartedOutcome> started_run_outcome(RunState& state, std::string input) {
  StartedOutcome outcome;
  try {
    outcome.run = co_await started_run(state, std::move(input));
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  co_return outcome;
}

std::chrono::steady_clock::time_point run_deadline(std::chrono::nanoseconds timeout) {
  const auto now = std::chrono::steady_clock::now();
  const auto room = std::chrono::steady_clock::time_point::max() - now;
  if (timeout >= room) return std::chrono::steady_clock::time_point::max();
  return now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
}

runtime::Task<AgentRun> timed_run(RunState& state, std::string input) {
  const std::optional<std::chrono::nanoseconds> timeout = state.agent->run_config.timeout;
  if (!timeout) co_return co_await started_run(state, std::move(input));
  using namespace asio::experimental::awaitable_operators;
  asio::steady_timer deadline(co_await asio::this_coro::executor, run_deadline(*timeout));
  auto race = started_run_outcome(state, std::move(input)) || deadline.async_wait(asio::use_awaitable);
  std::variant<StartedOutcome, std::monostate> first = co_await std::move(race);
  if (first.index() == 1) throw AgentLoopError(AgentLoopError::Timeout{*timeout});
  StartedOutcome& outcome = std::get<0>(first);
  if (outcome.failure) std::rethrow_exception(outcome.failure);
  co_return std::move(*outcome.run);
}

}  // namespace

runtime::Task<AgentRun> run_agent(std::shared_ptr<const Agent> agent, std::string input,
                                  std::optional<std::string> session_id,
                                  std::shared_ptr<const drune::ProviderRegistry> fallback_registry) {
  RunState state;
  state.agent = agent;
  state.session_id = std::move(session_id);
  state.registry = agent->provider_registry ? agent->provider_registry : std::move(fallback_registry);
  state.provider = spec::prompt_provider_name(*agent->prompt);

  std::optional<AgentRun> run;
  std::optional<AgentLoopError> failure;
  try {
    run = co_await timed_run(state, std::move(input));
  } catch (const AgentLoopError& error) {
    failure = error;
  }
  JournalEntry closing = run ? JournalEntry(RunCompleted{agent->id, std::string(finish_reason_name(run->finish_reason)),
                                                          run->iterations})
                             : JournalEntry(RunFailed{agent->id, std::string(agent_error_code(*failure)),
                                                      fmt_agent_error(*failure)});
  try {
    co_await agent->journal->append(std::move(closing));
  } catch (const RunJournalError&) {
    // The run's result stands whatever the journal does.
  }
  if (failure) throw *failure;
  co_return std::move(*run);
}

}  // namespace velk::agent
