#pragma once

// The registry operations of the Python handles that move files: a card
// tree registered from a path, a card graph hydrated into a bundle, a
// card's artifacts downloaded into a directory. Each connects the context
// when needed and runs with the interpreter lock released, in the caller's
// trace span.

#include <filesystem>
#include <string>

#include "client/registry/hydration.hpp"
#include "client/registry/registration_saga.hpp"
#include "python/registry/cards_context.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::python {

// Loads the card file or tree at `path`, checks its declared artifacts and
// registers it (register_cards_from_path).
client::RegistrationResult register_registry_path(const CardsContext& context, std::filesystem::path path);

// Publishes the graph of the exact reference as a bundle at `destination`.
client::HydrationSummary hydrate_registry_card(const CardsContext& context, const spec::CardRef& root,
                                               std::filesystem::path destination, client::HydrationMode mode);

// Publishes the card's verified artifacts under `destination`.
void download_registry_artifacts(const CardsContext& context, std::string card_uid, std::filesystem::path destination);

}  // namespace velk::python
