#pragma once

#include <string_view>

#include "base/value/json.hpp"
#include "cards/card.hpp"
#include "cards/card_helper.hpp"

namespace velk::cards {

// The readers of card envelopes. Each reads the members in document order
// (errors while reading carry the place where they were found, in JSON
// text), then checks the apiVersion and reads the spec by the card's kind
// (errors of that step carry no place).

// The step after the members: the apiVersion must be "velk/v1", then the
// spec is read for the kind. Throws ReadError without a place.
Card finish_card_envelope(CardHelper helper);

// A card's JSON text. Throws VelkError VELK_SPEC_400_VALIDATION with the
// message "JSON input failed validation: " and the read error's text, and
// details {"source": that text}.
Card read_card_envelope_json(std::string_view text);

// A verifier card file's JSON text: read as read_card_envelope_json, the
// read error thrown as it is for the command line to report.
Card read_verifier_card_json(std::string_view text);

// A card held as a JSON value (a prompt card file already parsed). Throws
// ReadError without a place.
Card read_card_envelope_value(Json value);

// A card's YAML text (JSON text reads the same way): exactly one document,
// whose root is a mapping or empty. Throws ReadError.
Card read_card_envelope_yaml(std::string_view text);

}  // namespace velk::cards
