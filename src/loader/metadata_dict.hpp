#pragma once

#include <string>
#include <string_view>

#include "base/value/json.hpp"
#include "loader/workspace_config.hpp"
#include "spec/identity/card_kind.hpp"

namespace velk::loader {

// A card's metadata given from Python as a dict, completed with the
// workspace defaults. Every refusal is a SchemaMismatch naming the
// pseudo-path "<metadata-dict>".
inline constexpr std::string_view kMetadataDictPath = "<metadata-dict>";

ConfigError metadata_dict_error(std::string message);

// The kind named exactly by `text`; "unknown CardKind: <text>" otherwise.
spec::CardKind metadata_dict_kind(std::string_view text);

// Reads `metadata` (the dict as a JSON object) by the rules of the card
// metadata record, applies the defaults for `kind`, and gives the members to
// store back into the dict, in this order: "space" when there is one,
// "labels" and "annotations" when not empty. A member that breaks its rule
// fails with "metadata dict invalid: " and the reader's message.
Json metadata_dict_defaults(const VelkConfig& config, const Json& metadata, spec::CardKind kind);

}  // namespace velk::loader
