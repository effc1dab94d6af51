#include "cli/card_apply_command.hpp"

#include <utility>

#include "cli/card_registry_connection.hpp"
#include "cli/card_result_text.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/interrupt/interruptible_command.hpp"
#include "cli/json_document_output.hpp"
#include "client/registry/card_list_records.hpp"
#include "loader/submission_artifacts.hpp"
#include "loader/workspace_loader.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::cli {
namespace {

client::RegistrationRequest load_registration(const ApplyArgs& args) {
  try {
    return client::registration_request_from(loader::resolve_submission_artifacts(
        loader::load_card_workspace(args.path, 0, loader::FreedMemory::HandedBack)));
  } catch (const loader::LoaderFailure& failure) {
    throw cli_card_load_failed(failure.diagnostics().size());
  }
}

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

Json receipt_document(const client::RegistrationResult& receipt) {
  Json outcomes = Json::array();
  for (const client::CardRegistrationOutcome& outcome : receipt.outcomes) {
    Json entry = Json::object();
    entry["card_ref"] = spec::card_ref_to_json_value(outcome.card_ref);
    entry["spec_hash"] = outcome.spec_hash;
    entry["artifact_hash"] = optional_text(outcome.artifact_hash);
    entry["status"] = client::card_status_name(outcome.status);
    entry["outcome"] = record::write_value(outcome.outcome);
    entry["card_blob_uri"] = optional_text(outcome.card_blob_uri);
    outcomes.push_back(std::move(entry));
  }
  Json document = Json::object();
  document["root"] = spec::card_ref_to_json_value(receipt.root);
  document["outcomes"] = std::move(outcomes);
  return document;
}

runtime::Task<std::uint8_t> apply_cards(ApplyArgs args) {
  const client::RegistrationRequest request = load_registration(args);
  const client::Cards cards = co_await connect_card_registry(args.connection);
  const client::RegistrationResult receipt = co_await cards.register_cards(request);
  if (args.format == OutputFormat::Json) {
    print_json_document(receipt_document(receipt));
  } else {
    print_registration_receipt(receipt);
  }
  co_return 0;
}

}  // namespace

runtime::Task<std::uint8_t> run_card_apply(ApplyArgs args) { return run_interruptible(apply_cards(std::move(args))); }

}  // namespace velk::cli
