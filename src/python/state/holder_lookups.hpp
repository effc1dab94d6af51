#pragma once

// The by-alias lookups of a VelkState over its holder maps: each hands out
// a new reference to the one object the state keeps for the card, so every
// alias of a card gives the identical object.

#include <optional>
#include <string>

#include "client/state/state_index.hpp"
#include "python/binding/ref.hpp"
#include "python/state/state_holders.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::python {

// VELK_SDK_400_CARD_KIND_MISMATCH "alias `<alias>` is not a <Kind> Card"
// {alias, expected_kind, actual_kind, card_ref} unless the card is of
// `expected`.
void require_card_kind(const std::string& alias, const spec::CardRef& card_ref, spec::CardKind expected);

// The Data, Model, Prompt or Agent holder of the alias's card: the alias
// resolved, its kind checked, then "typed Card holder is missing" {alias,
// card_ref} (VELK_SDK_400_INVALID_STATE_BUNDLE) when the map lacks it.
Ref typed_holder(const client::HydratedStateIndex& index, const StateHolders& holders, const std::string& alias,
                 spec::CardKind kind);

// The CardEnvelope of the alias's card, its kind checked when one is
// expected; "Card envelope is missing" {alias, card_ref} when the map lacks
// it.
Ref envelope_for_alias(const client::HydratedStateIndex& index, const StateHolders& holders, const std::string& alias,
                       std::optional<spec::CardKind> expected);

// The typed holder of a Data, Model, Prompt or Agent card, else the
// card's envelope.
Ref holder_for_alias(const client::HydratedStateIndex& index, const StateHolders& holders, const std::string& alias);

}  // namespace velk::python
