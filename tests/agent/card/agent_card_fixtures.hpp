#pragma once

// Agents and cards for the Agent card tests: an agent named planner with an
// inline prompt, specs read from JSON, tools registered process-wide, and
// the platform error an agent card failure stands for.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "agent/agent.hpp"
#include "agent/agent_card_error.hpp"
#include "agent/tool_registry.hpp"
#include "base/record/record.hpp"
#include "spec/card/card_spec.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/kinds/agent_spec.hpp"
#include "spec/prompt/prompt_card_spec.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::agent {

using velk::testing::VelkErrorOutcome;

inline constexpr std::string_view kCardFixturePrompt =
    R"({"provider":"openai","model":"gpt-4o","messages":[{"role":"user","content":"Plan the day."}]})";

// The spec of an Agent card given as JSON, read as a card's spec is.
inline spec::AgentSpec card_fixture_spec(std::string_view json) {
  return spec::deserialize_card_spec(spec::CardKind::Agent, Json::parse(json)).get<spec::AgentSpec>();
}

// The written form of a prompt slot, for comparisons (prompts compare by
// what they write).
inline Json card_fixture_written(const spec::InlineableRef<spec::PromptSpec>& slot) {
  return record::write_value<spec::InlineableRef<spec::PromptSpec>,
                             spec::InlineableRefCodec<spec::PromptSpec, spec::InlinePromptCodec>>(slot);
}

// The prompt slot of a spec whose `prompt` is the given JSON.
inline spec::InlineableRef<spec::PromptSpec> card_fixture_slot(std::string_view prompt_json) {
  return card_fixture_spec(R"({"prompt":)" + std::string(prompt_json) + R"(,"execution_route":{"kind":"native"}})")
      .prompt;
}

// An agent as the Python constructor makes one: inline prompt, default
// limits, no card identity.
inline Agent card_fixture_agent(std::optional<std::string> name = "planner",
                                std::optional<std::string> version = "0.3.0") {
  Agent agent;
  agent.id = "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d";
  agent.prompt_slot = card_fixture_slot(kCardFixturePrompt);
  agent.prompt = std::make_shared<const spec::PromptSpec>(std::get<spec::PromptSpec>(agent.prompt_slot.form));
  agent.name = std::move(name);
  agent.version = std::move(version);
  return agent;
}

class CardFixtureTool final : public AgentTool {
 public:
  explicit CardFixtureTool(std::string name)
      : AgentTool({std::move(name), "card fixture tool", Json::object(), Json()}) {}
  runtime::Task<Json> call(Json arguments) const override { co_return arguments; }
};

// A name no other test of the binary registers.
inline std::string card_fixture_tool_name(const std::string& stem) {
  static std::atomic<int> counter{0};
  return "card-" + stem + "-" + std::to_string(counter++);
}

inline AgentToolHandle card_fixture_register(const std::string& name) {
  AgentToolHandle tool = std::make_shared<CardFixtureTool>(name);
  process_tool_registry().add(tool);
  return tool;
}

// The outcome of a call that must throw AgentCardError.
template <typename Call>
VelkErrorOutcome card_fixture_card_error(Call call) {
  try {
    call();
  } catch (const AgentCardError& error) {
    return velk::testing::velk_error_outcome(error.to_velk_error());
  }
  return {"no failure", "", Json()};
}

}  // namespace velk::agent
