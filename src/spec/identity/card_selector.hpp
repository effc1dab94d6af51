#pragma once

#include <optional>
#include <string>
#include <variant>

#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::spec {

// The lifecycle status of a registered card, in this order.
enum class CardLifecycleStatus { Pending, Active, Deprecated, Failed, Expired, Deleted };

// A card selected by kind, space and name, with an optional version text
// (what an absent version selects is the registry's rule).
struct CardSelectorByName {
  CardKind kind = CardKind::Data;
  std::string space;
  std::string name;
  std::optional<std::string> version;

  friend bool operator==(const CardSelectorByName&, const CardSelectorByName&) = default;
};

// A card selected by kind and UID; a space or name given beside it are
// assertions the registry client compares with the card it finds.
struct CardSelectorByUid {
  CardKind kind = CardKind::Data;
  std::string uid;
  std::optional<std::string> space;
  std::optional<std::string> name;
  std::optional<std::string> version;

  friend bool operator==(const CardSelectorByUid&, const CardSelectorByUid&) = default;
};

// One exact card; its space must be present where it is used, and its uid,
// when present, must be the card's.
struct CardSelectorExact {
  CardRef ref;

  friend bool operator==(const CardSelectorExact&, const CardSelectorExact&) = default;
};

// How a command names one registered card. Every text is the user's,
// unchanged.
using CardSelector = std::variant<CardSelectorByName, CardSelectorExact, CardSelectorByUid>;

}  // namespace velk::spec
