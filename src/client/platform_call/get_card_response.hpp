#pragma once

// The reply of a single-card read of the card registry: the card envelope
// with its typed spec, and when the registry first and last stored it.

#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "cards/card.hpp"

namespace velk::client {

// Every member is required; members the record does not know are skipped.
struct GetCardResponse {
  // Read by the card envelope reader: apiVersion must be "velk/v1" and the
  // spec is read for the card's kind.
  cards::Card card;
  // RFC 3339 texts with any offset, held in UTC.
  time::UtcInstant created_at;
  time::UtcInstant updated_at;
};

const record::RecordSpec& describe(record::Tag<GetCardResponse>);

}  // namespace velk::client
