#include "client/admin/operator_connection_calls.hpp"

#include <string>
#include <utility>

#include "client/admin/secret_body.hpp"
#include "client/platform_call/json_call.hpp"

namespace velk::client {
namespace {

std::string connection_path(const id::Uuid& connection_id) {
  return std::string(kOperatorConnectionsPath) + "/" + connection_id.hyphenated();
}

}  // namespace

runtime::Task<OperatorConnections> operator_connections_connect(const VelkClient& client) {
  // Named first: GCC 12 may destroy a temporary of a co_await expression
  // twice.
  VelkClient connected = co_await connect_authenticated(client);
  co_return OperatorConnections{std::move(connected)};
}

runtime::Task<OperatorConnectionView> create_operator_connection(const OperatorConnections& connections,
                                                                 const CreateOperatorConnectionRequest& request) {
  std::optional<std::string> body = secret_body_text(request);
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
  std::optional<std::string> body = secret_body_text(request);
  co_return co_await send_json_request<OperatorConnectionView>("PATCH", connections.client, path, std::move(body));
}

runtime::Task<OperatorConnectionView> disable_operator_connection(const OperatorConnections& connections,
                                                                  const id::Uuid& connection_id) {
  const std::string path = connection_path(connection_id);
  co_return co_await send_json_request<OperatorConnectionView>("DELETE", connections.client, path);
}

}  // namespace velk::client
