#pragma once

#include <string>
#include <vector>

#include "base/json/json.hpp"
#include "base/record/record.hpp"
#include "spec/agent/execution_route.hpp"
#include "spec/common/inlineable_ref.hpp"
#include "spec/kinds/agent_run_config.hpp"
#include "spec/kinds/verification_binding.hpp"
#include "spec/prompt/prompt_card_spec.hpp"

namespace velk::spec {

// The spec of an Agent card: its prompt (a reference, or a prompt written
// inline and validated), how it runs and what verifies it.
struct AgentSpec {
  InlineableRef<PromptSpec> prompt;
  ExecutionRoute execution_route;
  std::vector<std::string> tool_names;
  AgentRunConfigSpec run_config;
  std::vector<VerificationBinding> verified_by;
};

// Two agent specs are equal when their written forms are.
bool operator==(const AgentSpec& left, const AgentSpec& right);

// Object form (other members refused) or array form.
const record::RecordSpec& describe(record::Tag<AgentSpec>);

}  // namespace velk::spec
