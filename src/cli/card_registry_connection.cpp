#include "cli/card_registry_connection.hpp"

#include <iostream>
#include <optional>
#include <string_view>

#include "base/record/record.hpp"
#include "cli/commands/cli_client.hpp"
#include "cli/error/cli_error.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::cli {

runtime::Task<client::Cards> connect_card_registry(const ConnectionArgs& connection) {
  std::optional<std::string_view> server;
  if (connection.server) server = *connection.server;
  const client::VelkClient client = build_cli_client(server);
  co_return co_await client::cards_connect(client);
}

Json card_ref_json(const spec::CardRef& ref) { return record::write_value(ref); }

void print_json_document(const Json& document) {
  std::string text;
  try {
    text = document.dump(2);
  } catch (const Json::exception& error) {
    throw CliError(CliErrorKind::Output, {error.what()});
  }
  std::cout << text << "\n" << std::flush;
}

}  // namespace velk::cli
