#pragma once

// The two read operations the `Cards` handle and its typed views share:
// listing card summaries with keyword filters, and resolving the latest
// Active version of a name. The interpreter lock is held while arguments
// are read and results built, and released around the registry request.

#include <Python.h>

#include <optional>
#include <string>
#include <string_view>

#include "client/registry/cards_handle.hpp"
#include "python/registry/card_list_page.hpp"
#include "python/registry/cards_context.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::python {

// A `CardKind` member or a kind name, compared exactly (External
// included). VELK_SPEC_400_VALIDATION {"field": "kind"}: "kind must be a
// CardKind or kind name" for any other object, "unknown card kind: <text>"
// for another text.
spec::CardKind card_kind_argument(PyObject* kind);

// The identifier rule with at least three characters; otherwise
// VELK_SPEC_400_VALIDATION "identifier must match [a-z][a-z0-9_-]{2,63}"
// {"field": <field>}.
void check_registry_identifier(std::string_view field, const std::string& text);

// One page of summaries: connects the context, reads the filters from
// `filters` (the keywords space, name, version_range, status, filter,
// include_prerelease, limit, cursor; another key or a value of the wrong
// Python type is the boundary's failure naming the TypeError), checks
// space, name, status and filter, then lists.
CardListPage list_registry_cards(const CardsContext& context, std::optional<spec::CardKind> kind, PyObject* filters);

// The exact reference of the latest Active version, after the checks of
// space and name; the handle is connected.
spec::CardRef resolve_latest_card(const client::Cards& cards, spec::CardKind kind, const std::string& space,
                                  const std::string& name);

}  // namespace velk::python
