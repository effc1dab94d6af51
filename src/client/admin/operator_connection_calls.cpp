#include "client/admin/operator_connection_calls.hpp"

#include <string>
#include <utility>

#include "client/platform_call/json_call.hpp"

namespace velk::client {
namespace {

std::string connection_path(const id::Uuid& connection_id) {
  return std::string(kOperatorConnectionsPath) + "/" + connection_id.hyphenated();
}

}  // namespace

runtime::Task<OperatorConnections> operator_connections_connect(const VelkClient& client) {
  co_return OperatorConnections{co_await connect_authenticated(client)};
}

runtime::Task<OperatorConnections> operator_connections_handle_connect(std::optional<VelkClient> client) {
  if (!client) co_return OperatorConnections{co_await connect_ambient_client()};
  co_return co_await operator_connections_connect(*client);
}

runtime::Task<OperatorConnectionView> create_operator_connection(const OperatorConnections& connections,
                                                                 const CreateOperatorConnectionRequest& request) {
  std::optional<std::string> body = record::write_text(request);
  co_return co_await send_json_request<OperatorConnectionView>("POST", connections.client, kOperatorConnectionsPath,
                                                               std::move(body));
}

runtime::Task<std::vector<OperatorConnectionView>> list_operator_connections(const OperatorConnections& connections) {
  co_return co_await send_json_request<std::vector<OperatorConnectionView>>("GET", connections.client,
                                                                            kOperatorConnectionsPath);
}

runtime::Task<OperatorConnectionView> get_operator_connection(const OperatorConnections& connections,
                                                              const id::Uuid& connection_id) {
  const std::string path = connection_path(connection_id);
  co_return co_await send_json_request<OperatorConnectionView>("GET", connections.client, path);
}

runtime::Task<OperatorConnectionView> update_operator_connection(const OperatorConnections& connections,
                                                                 const id::Uuid& connection_id,
                                                                 const UpdateOperatorConnectionRequest& request) {
  const std::string path = connection_path(connection_id);
  std::optional<std::string> body = record::write_text(request);
  co_return co_await send_json_request<OperatorConnectionView>("PATCH", connections.client, path, std::move(body));
}

runtime::Task<OperatorConnectionView> disable_operator_connection(const OperatorConnections& connections,
                                                                  const id::Uuid& connection_id) {
  const std::string path = connection_path(connection_id);
  co_return co_await send_json_request<OperatorConnectionView>("DELETE", connections.client, path);
}

}  // namespace velk::client
