#include "agent/run_frame.hpp"

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include "agent/agent_loop_error.hpp"

namespace velk::agent {
namespace {

// The started run with its failure as a value: the race against the
// deadline ends with the first operand to end, failed or not.
struct StartedOutcome {
  std::optional<AgentRun> run;
  std::exception_ptr failure;
};

runtime::Task<StartedOutcome> run_frame_outcome(runtime::Task<AgentRun> started) {
  StartedOutcome outcome;
  try {
    outcome.run = co_await std::move(started);
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  co_return outcome;
}

// Now plus the time-out, or the far future where that overflows.
std::chrono::steady_clock::time_point run_frame_deadline(std::chrono::nanoseconds timeout) {
  const auto now = std::chrono::steady_clock::now();
  const auto room = std::chrono::steady_clock::time_point::max() - now;
  if (timeout >= room) return std::chrono::steady_clock::time_point::max();
  return now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
}

runtime::Task<AgentRun> run_frame_timed(const Agent& agent, runtime::Task<AgentRun> started) {
  const std::optional<std::chrono::nanoseconds> timeout = agent.run_config.timeout;
  if (!timeout) co_return co_await std::move(started);
  using namespace asio::experimental::awaitable_operators;
  asio::steady_timer deadline(co_await asio::this_coro::executor, run_frame_deadline(*timeout));
  auto race = run_frame_outcome(std::move(started)) || deadline.async_wait(asio::use_awaitable);
  std::variant<StartedOutcome, std::monostate> first = co_await std::move(race);
  if (first.index() == 1) throw AgentLoopError(AgentLoopError::Timeout{*timeout});
  StartedOutcome& outcome = std::get<0>(first);
  if (outcome.failure) std::rethrow_exception(outcome.failure);
  co_return std::move(*outcome.run);
}

}  // namespace

runtime::Task<AgentRun> run_framed(const Agent& agent, runtime::Task<AgentRun> started) {
  std::optional<AgentRun> run;
  std::optional<AgentLoopError> failure;
  try {
    run = co_await run_frame_timed(agent, std::move(started));
  } catch (const AgentLoopError& error) {
    failure = error;
  }
  JournalEntry closing =
      run ? JournalEntry(RunCompleted{agent.id, std::string(finish_reason_name(run->finish_reason)), run->iterations})
          : JournalEntry(RunFailed{agent.id, std::string(agent_error_code(*failure)), fmt_agent_error(*failure)});
  try {
    co_await agent.journal->append(std::move(closing));
  } catch (const RunJournalError&) {
    // The run's result stands whatever the journal does.
  }
  if (failure) throw *failure;
  co_return std::move(*run);
}

}  // namespace velk::agent
