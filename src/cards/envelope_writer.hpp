#pragma once

#include <string>

#include "base/json/json.hpp"
#include "cards/card_helper.hpp"

namespace velk::cards {

// The card envelope as written: apiVersion, kind, metadata, spec,
// relationships (always, {} when empty) and status when set. Absent
// optional members and empty maps and lists are left out; "dirty" is
// written only when set.

// One line, no whitespace between tokens.
std::string write_card_envelope_json(const CardHelper& envelope);

// The same layout, indented.
std::string write_card_envelope_indented_json(const CardHelper& envelope);

// The same layout as a JSON value whose objects keep the written order.
Json write_card_envelope_value(const CardHelper& envelope);

}  // namespace velk::cards
