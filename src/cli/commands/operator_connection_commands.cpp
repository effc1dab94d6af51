#include "cli/commands/operator_connection_commands.hpp"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime/blocking_call.hpp"
#include "cli/commands/cli_client.hpp"
#include "cli/commands/request_body_file.hpp"
#include "client/admin/operator_connection_calls.hpp"

namespace velk::cli {
namespace {

runtime::Task<client::OperatorConnections> connect_operator_connections(const TenantEndpoint& endpoint) {
  const client::VelkClient client = build_cli_client(endpoint.server.text);
  co_return co_await client::operator_connections_connect(client);
}

void print_view(const client::OperatorConnectionView& view) {
  std::cout << client::operator_connection_view_text(view) << "\n" << std::flush;
}

runtime::Task<std::uint8_t> create_connection(const BodyArgs& args) {
  auto read = [path = args.body_file] { return read_create_operator_connection_body(path); };
  const client::CreateOperatorConnectionRequest request = co_await runtime::blocking_call(std::move(read));
  const client::OperatorConnections connections = co_await connect_operator_connections(args.endpoint);
  const client::OperatorConnectionView view = co_await client::create_operator_connection(connections, request);
  print_view(view);
  co_return 0;
}

runtime::Task<std::uint8_t> list_connections(const TenantEndpoint& endpoint) {
  const client::OperatorConnections connections = co_await connect_operator_connections(endpoint);
  const std::vector<client::OperatorConnectionView> views = co_await client::list_operator_connections(connections);
  std::cout << client::operator_connection_views_text(views) << "\n" << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> get_connection(const IdArgs& args) {
  const client::OperatorConnections connections = co_await connect_operator_connections(args.endpoint);
  const client::OperatorConnectionView view = co_await client::get_operator_connection(connections, args.connection_id);
  print_view(view);
  co_return 0;
}

runtime::Task<std::uint8_t> update_connection(const UpdateArgs& args) {
  auto read = [path = args.body.body_file] { return read_update_operator_connection_body(path); };
  const client::UpdateOperatorConnectionRequest request = co_await runtime::blocking_call(std::move(read));
  const client::OperatorConnections connections = co_await connect_operator_connections(args.body.endpoint);
  const client::OperatorConnectionView view =
      co_await client::update_operator_connection(connections, args.connection_id, request);
  print_view(view);
  co_return 0;
}

runtime::Task<std::uint8_t> disable_connection(const IdArgs& args) {
  const client::OperatorConnections connections = co_await connect_operator_connections(args.endpoint);
  const client::OperatorConnectionView view =
      co_await client::disable_operator_connection(connections, args.connection_id);
  print_view(view);
  co_return 0;
}

}  // namespace

runtime::Task<std::uint8_t> run_operator_connection_command(OperatorConnectionCommand command) {
  switch (static_cast<OperatorConnectionVerb>(command.index())) {
    case OperatorConnectionVerb::Create: co_return co_await create_connection(std::get<0>(command));
    case OperatorConnectionVerb::List: co_return co_await list_connections(std::get<1>(command));
    case OperatorConnectionVerb::Get: co_return co_await get_connection(std::get<2>(command));
    case OperatorConnectionVerb::Update: co_return co_await update_connection(std::get<3>(command));
    case OperatorConnectionVerb::Disable: co_return co_await disable_connection(std::get<4>(command));
  }
  co_return 0;
}

}  // namespace velk::cli
