#include "python/registry/registration_result_classes.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record/record.hpp"
#include "client/registry/card_list_records.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/data/data_python_calls.hpp"

namespace velk::python {
namespace {

using client::CardRegistrationOutcome;
using client::HydrationSummary;
using client::RegistrationResult;

Ref outcome_card_ref(const CardRegistrationOutcome& outcome) { return card_ref_into_python(outcome.card_ref); }
std::string outcome_spec_hash(const CardRegistrationOutcome& outcome) { return outcome.spec_hash; }
std::optional<std::string> outcome_artifact_hash(const CardRegistrationOutcome& outcome) {
  return outcome.artifact_hash;
}
std::string outcome_status(const CardRegistrationOutcome& outcome) {
  return std::string(client::card_status_name(outcome.status));
}
std::string outcome_kind(const CardRegistrationOutcome& outcome) {
  return record::write_value(outcome.outcome).get<std::string>();
}
std::optional<std::string> outcome_card_blob_uri(const CardRegistrationOutcome& outcome) {
  return outcome.card_blob_uri;
}

Ref receipt_root(const RegistrationResult& receipt) { return card_ref_into_python(receipt.root); }
std::vector<CardRegistrationOutcome> receipt_outcomes(const RegistrationResult& receipt) { return receipt.outcomes; }

Ref summary_root(const HydrationSummary& summary) { return card_ref_into_python(summary.root); }
Ref summary_destination(const HydrationSummary& summary) { return python_path(summary.destination); }
std::string summary_mode(const HydrationSummary& summary) {
  return std::string(client::hydration_mode_name(summary.mode));
}
std::uint64_t summary_card_count(const HydrationSummary& summary) { return summary.card_count; }
std::uint64_t summary_artifact_count(const HydrationSummary& summary) { return summary.artifact_count; }
std::uint64_t summary_downloaded_artifact_count(const HydrationSummary& summary) {
  return summary.downloaded_artifact_count;
}

}  // namespace

template <>
const ClassSpec& class_spec<CardRegistrationOutcome>() {
  static const ClassSpec spec =
      ClassBuilder<CardRegistrationOutcome>("RegistrationOutcome", "velk.cards",
                                            "One dependency-first registration outcome.")
          .getter<&outcome_card_ref, "velk.cards.CardRef">("card_ref", "Server-resolved identity.")
          .getter<&outcome_spec_hash>("spec_hash", "Resolved specification hash.")
          .getter<&outcome_artifact_hash>("artifact_hash", "Resolved artifact manifest hash.")
          .getter<&outcome_status>("status", "Final lifecycle status.")
          .getter<&outcome_kind>("outcome", "Registration result.")
          .getter<&outcome_card_blob_uri>("card_blob_uri", "Durable Card blob URI when one was written.")
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<RegistrationResult>() {
  static const ClassSpec spec =
      ClassBuilder<RegistrationResult>("RegistrationReceipt", "velk.cards",
                                       "Public registration result returned after upload and completion succeed.")
          .getter<&receipt_root, "velk.cards.CardRef">("root", "Server-resolved graph root.")
          .getter<&receipt_outcomes>("outcomes", "Dependency-first registration outcomes.")
          .build();
  return spec;
}

template <>
const ClassSpec& class_spec<HydrationSummary>() {
  static const ClassSpec spec =
      ClassBuilder<HydrationSummary>("HydrationSummary", "velk.cards",
                                     "Result of one published hydration: `Cards.hydrate` and the test CLI `get`.")
          .getter<&summary_root, "velk.cards.CardRef">("root", "The exact resolved root reference.")
          .getter<&summary_destination, "os.PathLike[str]">("destination", "The published bundle directory.")
          .getter<&summary_mode>("mode", "`\"complete\"` or `\"metadata\"`.")
          .getter<&summary_card_count>("card_count", "Number of unique Cards in the bundle.")
          .getter<&summary_artifact_count>("artifact_count", "Number of server-owned artifact inventory entries.")
          .getter<&summary_downloaded_artifact_count>("downloaded_artifact_count",
                                                      "Number of artifact payloads downloaded and verified.")
          .build();
  return spec;
}

void add_registration_outcome_class(PyObject* module) { add_class<CardRegistrationOutcome>(module); }
void add_registration_receipt_class(PyObject* module) { add_class<RegistrationResult>(module); }
void add_hydration_summary_class(PyObject* module) { add_class<HydrationSummary>(module); }

}  // namespace velk::python
