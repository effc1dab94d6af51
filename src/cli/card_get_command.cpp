#include "cli/card_get_command.hpp"

#include <utility>

#include "cli/card_registry_connection.hpp"
#include "cli/card_result_text.hpp"
#include "cli/card_value_checks.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/interrupt/interruptible_command.hpp"
#include "cli/json_document_output.hpp"

namespace velk::cli {
namespace {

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
    print_json_document(summary);
  } else {
    print_hydration_summary(summary);
  }
  co_return 0;
}

}  // namespace

runtime::Task<std::uint8_t> run_card_get(GetArgs args) { return run_interruptible(hydrate_card(std::move(args))); }

}  // namespace velk::cli
