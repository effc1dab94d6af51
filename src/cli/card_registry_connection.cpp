#include "cli/card_registry_connection.hpp"

#include <optional>
#include <string_view>

#include "cli/commands/cli_client.hpp"

namespace velk::cli {

runtime::Task<client::Cards> connect_card_registry(const ConnectionArgs& connection) {
  std::optional<std::string_view> server;
  if (connection.server) server = *connection.server;
  const client::VelkClient client = build_cli_client(server);
  co_return co_await client::cards_connect(client);
}

}  // namespace velk::cli
