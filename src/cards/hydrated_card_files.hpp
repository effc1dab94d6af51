#pragma once

// The card files of a hydrated bundle, built from JSON values: card.yaml is
// the envelope value (write_card_envelope_value) and relationships.yaml the
// relationships value, each emitted as YAML from the value. The pieces are
// the envelope's member values; they cannot fail.

#include <string>

#include "base/value/json.hpp"
#include "cards/card.hpp"

namespace velk::cards {

Json card_metadata_to_json_value(const Metadata& metadata);
Json origin_to_json_value(const Origin& origin);
Json relationships_to_json_value(const Relationships& relationships);
Json card_status_to_json_value(const Status& status);

// A JSON value as one YAML document: objects as mappings in their held
// member order, arrays as sequences, texts by the YAML text rule.
// json::ValueTooDeepError past the nesting limit; yaml::EmitError for a text
// that is not UTF-8.
std::string write_json_value_yaml(const Json& value);

}  // namespace velk::cards
