#include "cli/card_latest_command.hpp"

#include <iostream>
#include <string>

#include "cli/card_registry_connection.hpp"
#include "cli/card_value_checks.hpp"
#include "cli/json_document_output.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::cli {

runtime::Task<std::uint8_t> run_card_latest(LatestArgs args) {
  const spec::CardKind kind = parse_card_kind_argument(args.kind);
  const std::string space = check_selector_space(args.space);
  const std::string name = check_selector_name(args.name);
  const client::Cards cards = co_await connect_card_registry(args.connection);
  const spec::CardRef latest = co_await cards.resolve_latest(kind, space, name);
  if (args.format == OutputFormat::Json) {
    print_json_document(Json{{"card_ref", spec::card_ref_to_json_value(latest)}});
  } else {
    std::cout << "latest: " << spec::fmt_card_ref(latest) << "\n" << std::flush;
  }
  co_return 0;
}

}  // namespace velk::cli
