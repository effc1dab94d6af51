#include "client/state/typed_card_map.hpp"

#include <utility>
#include <variant>

#include "client/state/bundle_error.hpp"
#include "client/state/hydrated_card_identity.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

namespace {

// Files the typed card of one envelope, converted from a copy of it.
void file_typed_card(TypedCardMap& map, const std::string& key, const cards::Card& envelope) {
  switch (envelope.kind) {
    case spec::CardKind::Data: map.data.emplace(key, cards::data_card_from_envelope(envelope)); return;
    case spec::CardKind::Model: map.models.emplace(key, cards::model_card_from_envelope(envelope)); return;
    case spec::CardKind::Prompt: map.prompts.emplace(key, cards::prompt_card_from_envelope(envelope)); return;
    case spec::CardKind::Agent:
      map.agents.emplace(key, cards::agent_card_from_parts(cards::validate_agent_card_envelope(envelope)));
      return;
    default: return;
  }
}

}  // namespace

spec::VelkError typed_card_conversion_error(const cards::Card& envelope, const spec::VelkError& error) {
  const std::string kind(spec::card_kind_name(envelope.kind));
  return invalid_state_bundle_error(
      "failed to construct typed " + kind + " Card from validated bundle envelope",
      Json{{"card_ref", card_identity_json(envelope)}, {"kind", kind}, {"reason", error.text()}});
}

TypedCardMap build_typed_card_map(const std::map<std::string, cards::Card>& envelopes) {
  TypedCardMap map;
  for (const auto& [key, envelope] : envelopes) {
    try {
      file_typed_card(map, key, envelope);
    } catch (const spec::CatalogueFailure& failure) {
      throw typed_card_conversion_error(envelope, failure.to_velk_error());
    }
  }
  for (const auto& entry : map.agents) state_agent_prompt(map, entry.first);
  return map;
}

AgentWithPrompt state_agent_prompt(const TypedCardMap& map, const std::string& key) {
  const auto agent = map.agents.find(key);
  if (agent == map.agents.end()) {
    throw invalid_state_bundle_error("validated typed Card map is missing its exact CardRef entry",
                                     Json{{"card_ref_key", key}, {"expected_kind", "Agent"}});
  }
  const auto* prompt_ref = std::get_if<spec::CardRef>(&agent->second.spec.prompt.form);
  if (prompt_ref == nullptr) {
    throw invalid_state_bundle_error("Agent Prompt has no registered Prompt Card identity; re-register and rehydrate",
                                     Json{{"card_ref_key", key}});
  }
  const auto prompt = map.prompts.find(card_ref_key(*prompt_ref));
  if (prompt == map.prompts.end()) {
    throw invalid_state_bundle_error(
        "Agent prompt target is missing or is not a Prompt Card",
        Json{{"card_ref_key", key}, {"card_ref", spec::card_ref_to_json_value(*prompt_ref)}});
  }
  return AgentWithPrompt{.agent = agent->second, .prompt_ref = *prompt_ref, .prompt = prompt->second};
}

}  // namespace velk::client
