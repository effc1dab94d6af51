#include "cli/card_result_text.hpp"

#include <array>
#include <iostream>
#include <string>

#include "spec/identity/card_ref.hpp"

namespace velk::cli {
namespace {

// In status order.
constexpr std::array<std::string_view, 6> kStatusNames = {"Pending", "Active",  "Deprecated",
                                                          "Failed",  "Expired", "Deleted"};
// In outcome order.
constexpr std::array<std::string_view, 3> kOutcomeNames = {"Registered", "IdempotentNoop", "Deduplicated"};

}  // namespace

std::string_view lifecycle_status_name(spec::CardLifecycleStatus status) {
  return kStatusNames[static_cast<std::size_t>(status)];
}

std::string_view registration_outcome_name(client::RegistrationOutcomeKind outcome) {
  return kOutcomeNames[static_cast<std::size_t>(outcome)];
}

void print_hydration_summary(const client::HydrationSummary& summary) {
  std::cout << "hydrated: " << spec::fmt_card_ref(summary.root) << " destination=" << summary.destination.string()
            << " mode=" << client::hydration_mode_name(summary.mode) << " cards=" << summary.card_count
            << " artifacts=" << summary.artifact_count << " downloaded_artifacts=" << summary.downloaded_artifact_count
            << "\n"
            << std::flush;
}

void print_card_list(const client::ListCardsResponse& page) {
  std::string text;
  for (const client::CardSummary& item : page.items) {
    text += spec::card_kind_name(item.kind);
    text += " " + item.space + "/" + item.name + "@" + item.version + " status=";
    text += lifecycle_status_name(item.status);
    text += "\n";
  }
  if (page.next_cursor) text += "next_cursor: " + *page.next_cursor + "\n";
  std::cout << text << std::flush;
}

void print_registration_receipt(const client::RegistrationResult& receipt) {
  std::string text = "registered: " + spec::fmt_card_ref(receipt.root) + "\n";
  for (const client::CardRegistrationOutcome& outcome : receipt.outcomes) {
    text += "  " + spec::fmt_card_ref(outcome.card_ref) + ": ";
    text += registration_outcome_name(outcome.outcome);
    text += " (";
    text += lifecycle_status_name(outcome.status);
    text += ")\n";
  }
  std::cout << text << std::flush;
}

}  // namespace velk::cli
