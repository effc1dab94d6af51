#pragma once

// The registry's single-card read and delete as the Python handles run them:
// on the connected handle of a context, the interpreter lock released, in
// the caller's trace span.

#include "cards/card.hpp"
#include "python/registry/cards_context.hpp"
#include "spec/identity/card_selector.hpp"

namespace velk::python {

// Connects the context when needed, then fetches the card the selector
// names (its identity checked by the registry client).
cards::Card fetch_registry_card(const CardsContext& context, spec::CardSelector selector);

// Connects the context when needed, then deletes the card the selector
// names; a name without version is refused by the registry client.
void delete_registry_card(const CardsContext& context, spec::CardSelector selector);

}  // namespace velk::python
