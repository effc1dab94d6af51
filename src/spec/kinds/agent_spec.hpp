#pragma once

#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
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

// Object form (other members refused) or array form. Written as `prompt`
// (an inline prompt as its authored form), `execution_route`, then
// `tool_names`, `run_config` and `verified_by` only when not empty.
const record::RecordSpec& describe(record::Tag<AgentSpec>);

// The written spec as a JSON value, and appended to `out` as compact JSON
// text. Fails with WriteError: an inline prompt that has no specification
// (write_prompt_spec), a path reference that is not UTF-8.
Json agent_spec_to_json_value(const AgentSpec& spec);
void write_agent_spec_json(const AgentSpec& spec, std::string& out);

}  // namespace velk::spec
