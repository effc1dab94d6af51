#include "python/observe/run_invoke.hpp"

#include <chrono>
#include <memory>
#include <utility>
#include <variant>

#include "agent/agent.hpp"
#include "agent/agent_loop_error.hpp"
#include "agent/gateway_route.hpp"
#include "agent/run_frame.hpp"
#include "agent/run_tool_free.hpp"
#include "client/error/problem_reply.hpp"
#include "client/gateway_caller/gateway_caller.hpp"
#include "client/state/velk_state.hpp"
#include "drune/default_registry/default_registry.hpp"
#include "drune/providers/provider_error.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/prompt/provider_dispatch.hpp"

namespace velk::python {
namespace {

// What a run can keep as its time-out at most: thirty 365-day years.
constexpr std::chrono::seconds kLongestInvokeTimeout{946080000};

spec::VelkError invoke_refusal(const std::string& alias, std::string_view reason) {
  return spec::VelkError(spec::VelkErrorKind::AgentValidation, "Agent `" + alias + "`: " + std::string(reason),
                         Json{{"alias", alias}});
}

agent::RunConfig invoke_limits(const spec::AgentRunConfigSpec& declared) {
  agent::RunConfig limits;
  limits.max_iterations = declared.max_iterations.value_or(limits.max_iterations);
  if (declared.tool_concurrency_cap) limits.tool_concurrency_cap = declared.tool_concurrency_cap;
  limits.session_recent_limit = declared.session_recent_limit;
  if (declared.timeout_ms) {
    limits.timeout = agent::run_timeout_from_milliseconds(*declared.timeout_ms).value_or(kLongestInvokeTimeout);
  }
  return limits;
}

// The problem a failed gateway reply carries, when the loop failed on one.
const drune::RemoteProblem* remote_problem_of(const agent::AgentLoopError& error) {
  const auto* provider = std::get_if<agent::AgentLoopError::Provider>(&error.failure());
  if (provider == nullptr) return nullptr;
  const auto* dispatched = std::get_if<drune::DruneRuntimeError::Provider>(&provider->error.failure());
  if (dispatched == nullptr) return nullptr;
  return std::get_if<drune::RemoteProblem>(&dispatched->source.failure());
}

// On velk_gateway: the Vertex refusal, then the gateway caller over a copy
// of the state's platform client with the run's identity.
void route_through_gateway(agent::Agent& runtime_agent, const client::StateRun& run) {
  if (spec::prompt_provider_name(*runtime_agent.prompt).kind == drune::ProviderName::Kind::Vertex) {
    throw invoke_refusal(run.alias, "a local velk_gateway route cannot target a Vertex Prompt");
  }
  client::VelkClient platform = client::state_platform_client(run.state);
  auto [card_uid, run_id] = client::require_card_uid(run);
  runtime_agent.model_caller = std::make_shared<const client::GatewayCaller>(
      client::GatewayCaller(std::move(platform)).with_run_identity(std::move(run_id), std::move(card_uid)));
}

std::shared_ptr<const agent::Agent> runtime_agent_of(const client::StateRun& run, spec::ExecutionRoute route) {
  const client::AgentWithPrompt found = client::state_agent_card(*run.state.index, run.alias);
  if (!found.agent.spec.tool_names.empty()) {
    throw invoke_refusal(run.alias, "Run.invoke supports only a tool-free Agent");
  }
  agent::Agent runtime_agent;
  runtime_agent.prompt = std::make_shared<const spec::PromptSpec>(found.prompt.prompt);
  runtime_agent.id = found.agent.name;
  runtime_agent.run_config = invoke_limits(found.agent.spec.run_config);
  runtime_agent.execution_route = std::move(route);
  if (std::holds_alternative<spec::VelkGatewayRoute>(*runtime_agent.execution_route)) {
    route_through_gateway(runtime_agent, run);
  }
  return std::make_shared<const agent::Agent>(std::move(runtime_agent));
}

}  // namespace

runtime::Task<std::string> invoke_run_agent(client::StateRun run, InvokeVariables variables,
                                            std::optional<spec::ExecutionRoute> route) {
  if (!route) route = client::state_agent_card(*run.state.index, run.alias).agent.spec.execution_route;
  auto invoking = invoke_on(std::move(run), std::move(variables), std::move(*route));
  co_return co_await std::move(invoking);
}

runtime::Task<std::string> invoke_on(client::StateRun run, InvokeVariables variables, spec::ExecutionRoute route) {
  std::shared_ptr<const agent::Agent> runtime_agent = runtime_agent_of(run, std::move(route));
  std::shared_ptr<const drune::ProviderRegistry> registry = drune::default_provider_registry();
  try {
    // The route check comes before the run and its time-out.
    if (auto gateway_registry = agent::check_gateway_route(*runtime_agent)) registry = std::move(gateway_registry);
    spec::PromptSpec prompt = *runtime_agent->prompt;
    auto started = agent::run_tool_free(runtime_agent, std::move(prompt), std::move(variables), std::move(registry));
    auto framed = agent::run_framed(*runtime_agent, std::move(started));
    agent::AgentRun finished = co_await std::move(framed);
    co_return std::move(finished.output);
  } catch (const agent::AgentLoopError& error) {
    const drune::RemoteProblem* problem = remote_problem_of(error);
    if (problem == nullptr) throw;
    throw client::velk_error_from_problem(problem->code, problem->message, Json());
  }
}

}  // namespace velk::python
