#pragma once

// The card a typed registry view's `get` or `delete` names: an exact
// reference alone, a UID (with optional space, name and version asserted),
// or a space and name with an optional version.

#include <optional>
#include <string>

#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/card_selector.hpp"

namespace velk::python {

struct SelectorArguments {
  const spec::CardRef* card_ref = nullptr;
  std::optional<std::string> uid;
  std::optional<std::string> space;
  std::optional<std::string> name;
  std::optional<std::string> version;
};

// The selector of a view of kind `expected`, its checks in order, the first
// refusal winning; each is VELK_SPEC_400_VALIDATION {"field": <argument>}.
// Texts are kept as given.
spec::CardSelector registry_card_selector(spec::CardKind expected, const SelectorArguments& arguments);

}  // namespace velk::python
