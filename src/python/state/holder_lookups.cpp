#include "python/state/holder_lookups.hpp"

#include <map>
#include <utility>

#include "client/state/state_lookups.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::python {
namespace {

const std::map<std::string, Ref>& holder_map(const StateHolders& holders, spec::CardKind kind) {
  switch (kind) {
    case spec::CardKind::Data: return holders.data;
    case spec::CardKind::Model: return holders.models;
    case spec::CardKind::Prompt: return holders.prompts;
    default: return holders.agents;
  }
}

bool has_typed_holder(spec::CardKind kind) {
  return kind == spec::CardKind::Data || kind == spec::CardKind::Model || kind == spec::CardKind::Prompt ||
         kind == spec::CardKind::Agent;
}

spec::VelkError missing_entry(std::string message, const std::string& alias, const spec::CardRef& card_ref) {
  Json details = Json::object();
  details["alias"] = alias;
  details["card_ref"] = spec::card_ref_to_json_value(card_ref);
  return spec::VelkError(spec::VelkErrorKind::SdkInvalidStateBundle, std::move(message), std::move(details));
}

}  // namespace

void require_card_kind(const std::string& alias, const spec::CardRef& card_ref, spec::CardKind expected) {
  if (card_ref.kind == expected) return;
  Json details = Json::object();
  details["alias"] = alias;
  details["expected_kind"] = spec::card_kind_name(expected);
  details["actual_kind"] = spec::card_kind_name(card_ref.kind);
  details["card_ref"] = spec::card_ref_to_json_value(card_ref);
  throw spec::VelkError(spec::VelkErrorKind::SdkCardKindMismatch,
                        "alias `" + alias + "` is not a " + std::string(spec::card_kind_name(expected)) + " Card",
                        std::move(details));
}

Ref typed_holder(const client::HydratedStateIndex& index, const StateHolders& holders, const std::string& alias,
                 spec::CardKind kind) {
  const client::ResolvedCard card = client::resolve_state_card(index, alias);
  require_card_kind(alias, card.card_ref, kind);
  const std::map<std::string, Ref>& objects = holder_map(holders, kind);
  const auto found = objects.find(card.key);
  if (found == objects.end() || !found->second)
    throw missing_entry("typed Card holder is missing", alias, card.card_ref);
  return found->second;
}

Ref envelope_for_alias(const client::HydratedStateIndex& index, const StateHolders& holders, const std::string& alias,
                       std::optional<spec::CardKind> expected) {
  const client::ResolvedCard card = client::resolve_state_card(index, alias);
  if (expected) require_card_kind(alias, card.card_ref, *expected);
  const auto found = holders.envelopes.find(card.key);
  if (found == holders.envelopes.end() || !found->second) {
    throw missing_entry("Card envelope is missing", alias, card.card_ref);
  }
  return found->second;
}

Ref holder_for_alias(const client::HydratedStateIndex& index, const StateHolders& holders, const std::string& alias) {
  const spec::CardKind kind = client::resolve_state_card(index, alias).card_ref.kind;
  if (has_typed_holder(kind)) return typed_holder(index, holders, alias, kind);
  return envelope_for_alias(index, holders, alias, std::nullopt);
}

}  // namespace velk::python
