#include "agent/run_tool_free.hpp"

#include <utility>
#include <vector>

#include "agent/agent_loop_error.hpp"
#include "agent/loop_records.hpp"
#include "agent/model_answer.hpp"
#include "agent/run_iterations.hpp"
#include "base/record/record.hpp"
#include "spec/prompt/prompt_spec_error.hpp"
#include "spec/prompt/provider_dispatch.hpp"
#include "spec/prompt/render_prompt.hpp"

namespace velk::agent {
namespace {

runtime::Task<AgentRun> tool_free_judge(const Agent& agent, const drune::ProviderRegistry& registry,
                                        const drune::ProviderName& provider, drune::ProviderRequest request) {
  if (!agent.tools.empty()) {
    throw AgentLoopError(AgentLoopError::Prompt{agent.id, "a Kuv systemone Agent cannot call tools"});
  }
  drune::ProviderResponse answered =
      co_await call_model_journaled(*agent.journal, registry, provider, std::move(request), 0);

  AgentRun run;
  run.output = kuv_answer_output(answered);
  run.iterations = 1;
  run.finish_reason = FinishReason::ModelStopped;
  run.provider_response = std::make_shared<const drune::ProviderResponse>(std::move(answered));
  co_return run;
}

}  // namespace

runtime::Task<AgentRun> run_tool_free(std::shared_ptr<const Agent> agent, spec::PromptSpec prompt,
                                      std::vector<std::pair<std::string, std::string>> variables,
                                      std::shared_ptr<const drune::ProviderRegistry> registry) {
  JournalEntry run_started = RunStarted{agent->id, "", std::nullopt};
  co_await append_journal_entry(*agent->journal, std::move(run_started));

  std::vector<spec::TextBinding> bindings;
  bindings.reserve(variables.size());
  for (const auto& [name, value] : variables) bindings.emplace_back(name, value);
  drune::ProviderRequest rendered;
  try {
    rendered = spec::render_prompt(prompt, bindings);
  } catch (const spec::PromptSpecError& error) {
    throw AgentLoopError(AgentLoopError::Prompt{agent->id, error.what()});
  }

  const drune::ProviderName prompt_provider = spec::prompt_provider_name(prompt);
  const drune::ProviderName agent_provider = spec::prompt_provider_name(*agent->prompt);
  if (prompt_provider != agent_provider) {
    throw AgentLoopError(AgentLoopError::ProviderMismatch{agent->id, agent_provider, prompt_provider});
  }
  if (rendered.kind() == drune::ProviderRequestKind::KuvSystemOne) {
    co_return co_await tool_free_judge(*agent, *registry, agent_provider, std::move(rendered));
  }

  RunState state;
  state.agent = agent;
  state.registry = std::move(registry);
  state.provider = agent_provider;
  state.seed = seed_history(agent->id, rendered);
  state.base_request = std::move(rendered);
  co_return co_await run_iterations(state);
}

std::string kuv_answer_output(const drune::ProviderResponse& response) {
  const auto* kuv = std::get_if<drune::KuvResponse>(&response);
  if (kuv == nullptr) return "";
  return record::write_text(kuv->answers);
}

}  // namespace velk::agent
