#pragma once

// The text results of the card verbs `get`, `list` and `apply` (the
// `--format text` encoding): one line per fact on standard output. The
// printers cannot fail.

#include <string_view>

#include "client/registry/card_list_records.hpp"
#include "client/registry/hydration.hpp"
#include "client/registry/registration_reply.hpp"
#include "client/registry/registration_saga.hpp"

namespace velk::cli {

// "Pending", "Active", "Deprecated", "Failed", "Expired", "Deleted".
std::string_view lifecycle_status_name(spec::CardLifecycleStatus status);
// "Registered", "IdempotentNoop", "Deduplicated".
std::string_view registration_outcome_name(client::RegistrationOutcomeKind outcome);
// "hydrated: <root> destination=<dir> mode=<complete|metadata> cards=<n>
// artifacts=<n> downloaded_artifacts=<n>".
void print_hydration_summary(const client::HydrationSummary& summary);
// "<Kind> <space>/<name>@<version> status=<Status>" per item, then
// "next_cursor: <cursor>" when the page has one.
void print_card_list(const client::ListCardsResponse& page);
// "registered: <root>", then "  <card>: <Outcome> (<Status>)" per outcome.
void print_registration_receipt(const client::RegistrationResult& receipt);

}  // namespace velk::cli
