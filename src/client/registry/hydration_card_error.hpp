#pragma once

// The error of a hydration that concerns one card: code
// VELK_REGISTRY_400_INVALID_CARD_SPEC with the single detail `card_ref`,
// the card's reference value (card_ref_to_json_value).

#include <string>

#include "spec/error/velk_error.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

spec::VelkError hydration_card_error(std::string message, const spec::CardRef& ref);

}  // namespace velk::client
