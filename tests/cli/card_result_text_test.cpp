#include "cli/card_result_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "spec/identity/card_ref.hpp"

namespace velk::cli {
namespace {

spec::CardRef reference(const char* name, bool with_space, bool with_uid) {
  spec::CardRef ref;
  ref.kind = spec::CardKind::Model;
  ref.name = spec::CardName::parse(name);
  ref.version = spec::VersionBlock::parse("1.2.0");
  if (with_space) ref.space = spec::SpaceName::parse("team");
  if (with_uid) ref.uid = spec::CardUid::parse("01890a5d-ac96-774b-bcce-b302099a8057");
  return ref;
}

template <class Print>
std::string printed(Print print) {
  ::testing::internal::CaptureStdout();
  print();
  return ::testing::internal::GetCapturedStdout();
}

TEST(CardResultText, ReceiptNamesEveryOutcomeAndStatus) {
  client::RegistrationResult receipt;
  receipt.root = reference("churn", true, true);
  client::CardRegistrationOutcome fresh;
  fresh.card_ref = reference("base", false, false);
  fresh.outcome = client::RegistrationOutcomeKind::Registered;
  fresh.status = spec::CardLifecycleStatus::Pending;
  client::CardRegistrationOutcome present;
  present.card_ref = receipt.root;
  present.outcome = client::RegistrationOutcomeKind::Deduplicated;
  present.status = spec::CardLifecycleStatus::Deprecated;
  receipt.outcomes = {fresh, present};
  EXPECT_EQ(printed([&] { print_registration_receipt(receipt); }),
            "registered: team/Model/churn@1.2.0#01890a5d-ac96-774b-bcce-b302099a8057\n"
            "  <missing-space>/Model/base@1.2.0: Registered (Pending)\n"
            "  team/Model/churn@1.2.0#01890a5d-ac96-774b-bcce-b302099a8057: Deduplicated (Deprecated)\n");
}

TEST(CardResultText, HydrationSummaryLine) {
  client::HydrationSummary summary;
  summary.root = reference("churn", true, false);
  summary.destination = "out";
  summary.mode = client::HydrationMode::Metadata;
  summary.card_count = 3;
  summary.artifact_count = 2;
  EXPECT_EQ(printed([&] { print_hydration_summary(summary); }),
            "hydrated: team/Model/churn@1.2.0 destination=out mode=metadata cards=3 artifacts=2 "
            "downloaded_artifacts=0\n");
}

TEST(CardResultText, DisplayNames) {
  using spec::CardLifecycleStatus;
  const std::pair<CardLifecycleStatus, const char*> statuses[] = {
      {CardLifecycleStatus::Pending, "Pending"},       {CardLifecycleStatus::Active, "Active"},
      {CardLifecycleStatus::Deprecated, "Deprecated"}, {CardLifecycleStatus::Failed, "Failed"},
      {CardLifecycleStatus::Expired, "Expired"},       {CardLifecycleStatus::Deleted, "Deleted"}};
  for (const auto& [status, name] : statuses) EXPECT_EQ(lifecycle_status_name(status), name);
  EXPECT_EQ(registration_outcome_name(client::RegistrationOutcomeKind::IdempotentNoop), "IdempotentNoop");
}

}  // namespace
}  // namespace velk::cli
