#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cards/card.hpp"
#include "cards/holder_envelope_writer.hpp"

namespace velk::cards {

// What Python's str() gives for a PromptCard, ModelCard or DataCard.
// `build_envelope` turns the card's state into its envelope, a Card or the
// writer of the holder's envelope; a VelkError it throws gives
// "<class_name>(invalid=<the error's display text>)". A card that cannot be
// written gives "failed to serialize JSON: <the failure's message>".
// Otherwise the card document (write_card_document_json).
std::string card_str_text(std::string_view class_name, const std::function<Card()>& build_envelope);
std::string card_str_text(std::string_view class_name, const std::function<HolderEnvelopeWriter()>& build_envelope);

}  // namespace velk::cards
