#pragma once

// The native agent: everything one bounded run reads, and the card identity
// the agent is saved under. Runs only read it, through its shared handles;
// copies share the resolved prompt, tools, hooks, store, journal, registry
// and gateway caller.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/agent_hook.hpp"
#include "agent/agent_tool.hpp"
#include "agent/run_config.hpp"
#include "agent/run_journal.hpp"
#include "agent/session_store.hpp"
#include "drune/agent/model_caller.hpp"
#include "drune/providers/provider_registry.hpp"
#include "spec/agent/execution_route.hpp"
#include "spec/common/inlineable_ref.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::agent {

// The hook lists, one per point, each called in list order.
struct AgentHooks {
  AgentHookList before_agent;
  AgentHookList after_agent;
  AgentHookList before_model;
  AgentHookList after_model;
  AgentHookList before_tool;
  AgentHookList after_tool;
};

struct Agent {
  RunConfig run_config;
  // How the prompt was given; written back by the card projection.
  spec::InlineableRef<spec::PromptSpec> prompt_slot;
  // What every model call is made from; replaced whole, never edited.
  std::shared_ptr<const spec::PromptSpec> prompt;
  // Used in errors, journal entries, hook contexts and delegation chains.
  std::string id;
  // Parallel lists, in order of attachment; a name may repeat.
  std::vector<std::string> tool_names;
  std::vector<AgentToolHandle> tools;
  AgentHooks hooks;
  // Card identity.
  std::optional<std::string> name;
  std::optional<std::string> version;
  std::optional<std::string> space;
  std::optional<std::string> card_uid;
  std::map<std::string, std::string> labels;
  std::map<std::string, std::string> annotations;
  SessionStoreHandle session_store = std::make_shared<NoopSessionStore>();
  RunJournalHandle journal = std::make_shared<NoopRunJournal>();
  std::optional<spec::ExecutionRoute> execution_route;
  // The agent's own provider clients; a run falls back on another registry
  // without them.
  std::shared_ptr<const drune::ProviderRegistry> provider_registry;
  // Used by gateway routes only.
  std::shared_ptr<const drune::ModelCaller> model_caller;
  // The class structured output is parsed into, held for the Python layer
  // and never looked into here.
  std::shared_ptr<const void> output_type;
};

using AgentHandle = std::shared_ptr<const Agent>;

// Appends the tool's own name and the tool; a repeated name is kept.
void agent_add_tool(Agent& agent, AgentToolHandle tool);

}  // namespace velk::agent
