#include "agent/card/agent_card_projection.hpp"

#include <chrono>
#include <cstdint>
#include <utility>

#include "agent/agent_card_error.hpp"

namespace velk::agent {
namespace {

constexpr std::uint32_t kProjectionDefaultIterations = RunConfig{}.max_iterations;
constexpr std::uint64_t kProjectionDefaultCap = *RunConfig{}.tool_concurrency_cap;

// The declared value when the effective one still equals it (or the default
// it stands for when left out); otherwise the effective value.
template <typename T>
std::optional<T> projected_limit(T effective, const std::optional<T>* declared, T default_value) {
  if (declared != nullptr && effective == declared->value_or(default_value)) return *declared;
  return effective;
}

}  // namespace

spec::AgentRunConfigSpec project_run_config(const RunConfig& effective,
                                            const std::optional<spec::AgentRunConfigSpec>& declared) {
  spec::AgentRunConfigSpec written;
  written.max_iterations = projected_limit(effective.max_iterations, declared ? &declared->max_iterations : nullptr,
                                           kProjectionDefaultIterations);
  if (effective.tool_concurrency_cap) {
    written.tool_concurrency_cap = projected_limit(
        *effective.tool_concurrency_cap, declared ? &declared->tool_concurrency_cap : nullptr, kProjectionDefaultCap);
  }
  written.session_recent_limit = effective.session_recent_limit;
  if (effective.timeout) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(*effective.timeout).count();
    written.timeout_ms = static_cast<std::uint64_t>(milliseconds);
  }
  return written;
}

cards::AgentCard project_agent_card(const Agent& agent) {
  if (!agent.name) throw AgentCardError(AgentCardError::MissingName{});
  if (!agent.version) throw AgentCardError(AgentCardError::MissingVersion{});
  cards::AgentCard card;
  card.name = *agent.name;
  card.version = *agent.version;
  card.space = agent.space.value_or("default");
  card.uid = agent.card_uid.value_or("");
  card.labels = agent.labels;
  card.annotations = agent.annotations;
  card.spec.prompt = agent.prompt_slot;
  card.spec.execution_route = agent.execution_route.value_or(spec::ExecutionRoute{spec::NativeRoute{}});
  card.spec.tool_names = agent.tool_names;
  card.spec.run_config = project_run_config(agent.run_config, agent.card_run_config);
  card.spec.verified_by = agent.verified_by;
  return card;
}

void validate_registrable(const Agent& agent) {
  if (!agent.tool_names.empty()) {
    throw AgentCardError(AgentCardError::RuntimeLocalToolsNotRegistrable{agent.tool_names});
  }
}

}  // namespace velk::agent
