#include "cli/card_get_command.hpp"

#include <string>
#include <utility>

#include "base/text/utf8.hpp"
#include "cli/card_registry_connection.hpp"
#include "cli/card_result_text.hpp"
#include "cli/card_value_checks.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/interrupt/interruptible_command.hpp"

namespace velk::cli {
namespace {

Json summary_document(const client::HydrationSummary& summary) {
  const std::string destination = summary.destination.string();
  if (!text::is_valid_utf8(destination)) {
    throw CliError(CliErrorKind::Output, {"path contains invalid UTF-8 characters"});
  }
  Json document = Json::object();
  document["root"] = card_ref_json(summary.root);
  document["destination"] = destination;
  document["mode"] = client::hydration_mode_name(summary.mode);
  document["card_count"] = summary.card_count;
  document["artifact_count"] = summary.artifact_count;
  document["downloaded_artifact_count"] = summary.downloaded_artifact_count;
  return document;
}

runtime::Task<std::uint8_t> hydrate_card(GetArgs args) {
  spec::CardSelector selector = card_selector_from_args(args.selector, false);
  if (!args.output_dir) {
    throw cli_invalid_argument("output-dir", "<missing>", "required for hydrated get output");
  }
  const client::Cards cards = co_await connect_card_registry(args.connection);
  const client::HydrationMode mode =
      args.metadata_only ? client::HydrationMode::Metadata : client::HydrationMode::Complete;
  const std::filesystem::path destination = *args.output_dir;
  const client::HydrationSummary summary = co_await cards.hydrate(selector, destination, mode);
  if (args.format == OutputFormat::Json) {
    print_json_document(summary_document(summary));
  } else {
    print_hydration_summary(summary);
  }
  co_return 0;
}

}  // namespace

runtime::Task<std::uint8_t> run_card_get(GetArgs args) { return run_interruptible(hydrate_card(std::move(args))); }

}  // namespace velk::cli
