#include "cli/card_delete_command.hpp"

#include <iostream>

#include "cli/card_registry_connection.hpp"
#include "cli/card_value_checks.hpp"
#include "cli/json_document_output.hpp"

namespace velk::cli {

runtime::Task<std::uint8_t> run_card_delete(DeleteArgs args) {
  const spec::CardSelector selector = card_selector_from_args(args.selector, true);
  const client::Cards cards = co_await connect_card_registry(args.connection);
  co_await cards.delete_card(selector);
  if (args.format == OutputFormat::Json) {
    print_json_document(Json{{"deleted", true}});
  } else {
    std::cout << "deleted\n" << std::flush;
  }
  co_return 0;
}

}  // namespace velk::cli
