#pragma once

// The single-prompt run: a prompt rendered with the caller's variables and
// run without input text, session or tools; a kuv judging prompt answers in
// one call, its answers being the run's output text.

#include <memory>
#include <string>

#include "agent/agent.hpp"
#include "agent/conversation/agent_run.hpp"
#include "base/runtime/task.hpp"
#include "drune/envelope/provider_response.hpp"
#include "drune/providers/provider_registry.hpp"
#include "spec/prompt/prompt_spec.hpp"
#include "spec/prompt/text_binding.hpp"

namespace velk::agent {

// The run's AgentRun, or a thrown AgentLoopError. The caller wraps it in the
// agent's time-out and closing entry (run_framed). Journals RunStarted (empty
// preview, no session); fails with Prompt when rendering fails and with
// ProviderMismatch when the prompt's provider is not the agent's prompt's.
// A kuv request gets one model call and no hook; any other request drives
// the iterations from its own messages.
runtime::Task<AgentRun> run_tool_free(std::shared_ptr<const Agent> agent, spec::PromptSpec prompt,
                                      std::vector<std::pair<std::string, std::string>> variables,
                                      std::shared_ptr<const drune::ProviderRegistry> registry);

// The answers of a kuv judging response as compact JSON, questions and the
// keys of legends and probabilities in ascending byte order; the empty text
// for any other response.
std::string kuv_answer_output(const drune::ProviderResponse& response);

}  // namespace velk::agent
