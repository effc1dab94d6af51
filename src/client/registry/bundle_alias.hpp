#pragma once

// The aliases that name the cards of a hydrated bundle. An alias is one path
// component of the bundle (a card's directory, an alias document), so only
// ASCII letters, digits, '.', '_' and '-' are allowed, and never "." or "..".
// One alias names exactly one card, keyed by its card key (fmt_card_ref).

#include <map>
#include <string>
#include <string_view>

#include "spec/identity/card_ref.hpp"

namespace velk::client {

// The root card's alias.
inline constexpr std::string_view kRootBundleAlias = "root";

// Alias to card key, byte-wise ordered by alias; one per hydration.
using BundleAliasRegistry = std::map<std::string, std::string, std::less<>>;

// Throws VelkError VELK_REGISTRY_400_INVALID_CARD_SPEC "relationship alias
// is not a safe bundle path" with detail `alias` unless the alias is a safe
// bundle path component. There is no length limit.
void check_bundle_alias(std::string_view alias);

// Checks the alias, then records it for the card key. The same alias for the
// same key again changes nothing; for another key it throws
// "relationship aliases identify conflicting Cards" (detail `alias`) and
// the registry keeps its first entry.
void register_bundle_alias(BundleAliasRegistry& registry, std::string_view alias, std::string_view card_key);

// The alias of a relationship that names none: space ("default" when the
// reference has none), kind, name and version joined by '-'. Not checked.
std::string default_relationship_alias(const spec::CardRef& target);

}  // namespace velk::client
