#pragma once

// The reply of a registration's submission and of each card's completion:
// the root card as the server resolved it, one outcome per card and, per
// card, the artifacts still to upload. Members a record does not declare are
// refused, naming the member; each record is also read from the array of its
// members' values in declared order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/record.hpp"
#include "client/registry/card_list_records.hpp"
#include "client/registry/upload_plan.hpp"
#include "spec/identity/card_ref.hpp"

namespace velk::client {

// What the registration did with one card, passed through unjudged.
enum class RegistrationOutcomeKind { Registered, IdempotentNoop, Deduplicated };

struct CardRegistrationOutcome {
  spec::CardRef card_ref;
  std::string spec_hash;
  std::optional<std::string> artifact_hash;
  CardStatus status = CardStatus::Pending;
  RegistrationOutcomeKind outcome = RegistrationOutcomeKind::Registered;
  // An absolute URL, kept as the server wrote it.
  std::optional<std::string> card_blob_uri;
};

// One artifact to upload: its declared path, the server's upload id and how
// to upload it.
struct CardUploadEntry {
  std::string relative_path;
  std::string upload_id;
  UploadPlan plan;
};

struct CardUploadPlan {
  spec::CardRef card_ref;
  std::vector<CardUploadEntry> entries;
};

struct CreateCardResponse {
  spec::CardRef root;
  std::vector<CardRegistrationOutcome> outcomes;  // dependencies first
  std::vector<CardUploadPlan> upload_plans;
};

const record::Enumeration<RegistrationOutcomeKind>& describe(record::Tag<RegistrationOutcomeKind>);
const record::RecordSpec& describe(record::Tag<CardRegistrationOutcome>);
const record::RecordSpec& describe(record::Tag<CardUploadEntry>);
const record::RecordSpec& describe(record::Tag<CardUploadPlan>);
const record::RecordSpec& describe(record::Tag<CreateCardResponse>);

// The whole reply body; only whitespace may follow the value. Throws
// ReadError.
CreateCardResponse read_create_card_response_json(std::string_view text);

}  // namespace velk::client
