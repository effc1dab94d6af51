#pragma once

// The records of the card listing and the card delete as the registry
// answers them. Members a record does not declare are refused, naming the
// member; each record is also read from the array of its members' values
// in declared order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_selector.hpp"

namespace velk::client {

// The lifecycle status of a registered card; its name is the wire form
// everywhere.
using CardStatus = spec::CardLifecycleStatus;

// "pending", "active", "deprecated", "failed", "expired" or "deleted".
std::string_view card_status_name(CardStatus status);

// The status a name gives, compared exactly; any other text fails with
// "unknown variant `<text>`, expected one of `pending`, ...".
CardStatus match_card_status_name(std::string_view text);

// The status a list filter names, as typed on the command line or passed
// from Python: ASCII letters compared without case, then the name exactly.
// Any other text fails as match_card_status_name does (ReadError), naming
// the text with its ASCII letters lowered.
CardStatus read_card_status_filter(std::string_view text);

// One card of a list page, its metadata only.
struct CardSummary {
  std::string card_uid;  // a UUIDv7, kept as written
  spec::CardKind kind = spec::CardKind::Data;
  std::string space;
  std::string name;
  std::string version;  // a full semantic version, kept as written
  std::string spec_hash;
  std::optional<std::string> artifact_hash;
  CardStatus status = CardStatus::Pending;
  time::UtcInstant created_at;
  time::UtcInstant updated_at;

  friend bool operator==(const CardSummary&, const CardSummary&) = default;
};

// One page of the listing; `next_cursor` is absent on the last page.
struct ListCardsResponse {
  std::vector<CardSummary> items;
  std::optional<std::string> next_cursor;
};

// The answer to a delete; `deleted` is the server's, not judged here.
struct DeleteCardResponse {
  std::string card_uid;
  bool deleted = false;
};

}  // namespace velk::client

namespace velk::spec {

const record::Enumeration<CardLifecycleStatus>& describe(record::Tag<CardLifecycleStatus>);

}  // namespace velk::spec

namespace velk::client {

const record::RecordSpec& describe(record::Tag<CardSummary>);
const record::RecordSpec& describe(record::Tag<ListCardsResponse>);
const record::RecordSpec& describe(record::Tag<DeleteCardResponse>);

// The readers of a whole reply body: only whitespace may follow the value.
// Throw ReadError.
ListCardsResponse read_list_cards_response_json(std::string_view text);
DeleteCardResponse read_delete_card_response_json(std::string_view text);

}  // namespace velk::client
