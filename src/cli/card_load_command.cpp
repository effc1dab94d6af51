#include "cli/card_load_command.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "base/fs/fs_error.hpp"
#include "base/fs/temp_directory.hpp"
#include "cli/card_registry_connection.hpp"
#include "cli/card_value_checks.hpp"
#include "cli/interrupt/interruptible_command.hpp"
#include "cli/json_document_output.hpp"
#include "client/registry/registry_error.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::cli {
namespace {

spec::VelkError invalid_card_spec(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec, std::move(message), Json::object());
}

// A temporary directory that cannot be made is a materialization failure.
fs::TempDirectory temporary_destination() {
  try {
    return fs::TempDirectory::create("velk-card-");
  } catch (const fs::FsError& error) {
    throw client::RegistryError(client::RegistryError::ArtifactMaterialization{error.what()});
  }
}

runtime::Task<std::uint8_t> load_card(LoadArgs args) {
  const spec::CardSelector selector = card_selector_from_args(args.selector, false);
  const client::Cards cards = co_await connect_card_registry(args.connection);
  const client::GetCardResponse reply = co_await cards.get(selector);
  if (!reply.card.metadata.uid) throw invalid_card_spec("server response did not contain a card uid");
  std::optional<fs::TempDirectory> temporary;
  std::filesystem::path destination;
  if (args.path) {
    destination = *args.path;
  } else {
    temporary.emplace(temporary_destination());
    destination = temporary->path();
  }
  if (destination.empty()) throw invalid_card_spec("artifact load did not produce a destination");
  const std::string card_uid = reply.card.metadata.uid->text();
  co_await cards.download(card_uid, destination);
  const spec::CardRef loaded = exact_card_ref_from_reply(reply);
  if (args.format == OutputFormat::Json) {
    print_json_document(Json{{"card_ref", spec::card_ref_to_json_value(loaded)}, {"materialized", true}});
  } else {
    std::cout << "loaded: " << spec::fmt_card_ref(loaded) << "\n" << std::flush;
  }
  co_return 0;
}

}  // namespace

runtime::Task<std::uint8_t> run_card_load(LoadArgs args) { return run_interruptible(load_card(std::move(args))); }

}  // namespace velk::cli
