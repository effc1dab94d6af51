#pragma once

// The identity of a hydrated card: its exact reference, its key text, the
// identity object that names it in error details, and the alias rule.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/value/json.hpp"
#include "cards/card.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

// The card's exact reference: kind from the envelope, name, version, space
// and uid from its metadata, each as written. Checked in this order, each
// failure VELK_SDK_400_INVALID_STATE_BUNDLE with details {path}: "hydrated
// Card is missing an exact version pin" (no version, or a partial one),
// "hydrated Card is missing a resolved space", "hydrated Card is missing
// its required UID".
spec::CardRef hydrated_card_ref(const cards::Card& card, const std::filesystem::path& card_path);

// Refuses an alias that could not name its file "aliases/<alias>.yaml":
// empty, "." or "..", or holding anything but ASCII letters, digits, "-",
// "." and "_". VELK_SDK_400_INVALID_STATE_BUNDLE "hydrated bundle contains
// an unsafe alias" {alias}.
void check_alias_safe(std::string_view alias);

// The key every map of a hydrated state is ordered by: fmt_card_ref's text.
std::string card_ref_key(const spec::CardRef& ref);

// {kind, name, version, space, uid} of the envelope's metadata, null for an
// absent member.
Json card_identity_json(const cards::Card& card);

}  // namespace velk::client
