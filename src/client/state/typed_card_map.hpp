#pragma once

// The Data, Model, Prompt and Agent cards of a hydrated state, each built
// once from its validated envelope and filed under its CardRef key.

#include <map>
#include <string>

#include "cards/agent_card_envelope.hpp"
#include "cards/card.hpp"
#include "cards/data_card_envelope.hpp"
#include "cards/model_card_envelope.hpp"
#include "cards/prompt_card_envelope.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

struct TypedCardMap {
  std::map<std::string, cards::AgentCard> agents;
  std::map<std::string, cards::PromptCard> prompts;
  std::map<std::string, cards::ModelCard> models;
  std::map<std::string, cards::DataCard> data;
};

// Converts every Data, Model, Prompt and Agent envelope, in ascending key
// order, from a copy of it (the map is left as it is); then checks, in
// ascending key order, that each Agent's prompt names a Prompt card of the
// map (state_agent_prompt). Throws the first failure: a refused conversion
// as typed_card_conversion_error, a prompt that does not resolve as
// state_agent_prompt throws it.
TypedCardMap build_typed_card_map(const std::map<std::string, cards::Card>& envelopes);

// VELK_SDK_400_INVALID_STATE_BUNDLE "failed to construct typed <Kind> Card
// from validated bundle envelope" {card_ref: the envelope's identity, kind,
// reason: the converter's error as "[CODE] message"}.
spec::VelkError typed_card_conversion_error(const cards::Card& envelope, const spec::VelkError& error);

// An Agent card with its prompt's reference and the Prompt card it names,
// borrowed from the map.
struct AgentWithPrompt {
  const cards::AgentCard& agent;
  const spec::CardRef& prompt_ref;
  const cards::PromptCard& prompt;
};

// The Agent filed under `key` with its Prompt card. Throws
// VELK_SDK_400_INVALID_STATE_BUNDLE: "validated typed Card map is missing
// its exact CardRef entry" {card_ref_key, expected_kind: "Agent"}; "Agent
// Prompt has no registered Prompt Card identity; re-register and
// rehydrate" {card_ref_key} when the prompt is not a card reference;
// "Agent prompt target is missing or is not a Prompt Card" {card_ref_key,
// card_ref} when its key names no Prompt card.
AgentWithPrompt state_agent_prompt(const TypedCardMap& map, const std::string& key);

}  // namespace velk::client
