#pragma once

#include <optional>

#include "loader/card_file.hpp"
#include "loader/loader_diagnostic.hpp"

namespace velk::loader {

// The diagnostic of a Verifier card whose drift implementation breaks a
// drift rule (the first one, in the rules' fixed order), naming the card's
// file, with the rule's code, message and details. Nothing for a sound drift
// Verifier and for every other card.
std::optional<LoaderDiagnostic> check_drift_verifier(const LoadedCard& card);

}  // namespace velk::loader
