#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>

#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::spec {

// The identity of a card in a graph: kind, space, name and version as
// written. The uid takes no part. Ordered by kind (declaration order), then
// space (absent first), name and version, the texts bytewise.
struct CardKey {
  CardKind kind = CardKind::Data;
  std::optional<std::string> space;
  std::string name;
  std::string version;

  friend bool operator==(const CardKey&, const CardKey&) = default;
  friend std::strong_ordering operator<=>(const CardKey&, const CardKey&) = default;
};

CardKey card_key(const CardRef& ref);

// A hash of every part of a key, for unordered containers of keys.
struct CardKeyHash {
  std::size_t operator()(const CardKey& key) const noexcept;
};

}  // namespace velk::spec
