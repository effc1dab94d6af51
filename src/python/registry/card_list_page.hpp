#pragma once

// One page of the card listing as Python receives it: the summaries, one
// exact reference per summary, and the cursor of the next page.

#include <optional>
#include <string>
#include <vector>

#include "client/registry/card_list_records.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::python {

struct CardListPage {
  std::vector<client::CardSummary> items;
  std::vector<spec::CardRef> refs;  // refs[i] is the reference of items[i]
  std::optional<std::string> next_cursor;
};

// The exact reference of a summary: its kind, space, name, version and UID.
spec::CardRef card_summary_ref(const client::CardSummary& summary);

CardListPage card_list_page(client::ListCardsResponse reply);

}  // namespace velk::python
