#pragma once

// Operator connection administration: one platform request per operation
// under /v1/operator-connections, every answer the redacted view. Throw
// VelkError as the principal calls do (principal_calls.hpp); the
// transport may resend list, get and disable, never create or update.

#include <string_view>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/runtime/task.hpp"
#include "client/admin/operator_connection_requests.hpp"
#include "client/admin/operator_connection_view.hpp"
#include "client/velk_client.hpp"

namespace velk::client {

inline constexpr std::string_view kOperatorConnectionsPath = "/v1/operator-connections";

// A connected client for operator connections; copies share the client.
struct OperatorConnections {
  VelkClient client;
};

runtime::Task<OperatorConnections> operator_connections_connect(const VelkClient& client);

// POST /v1/operator-connections.
runtime::Task<OperatorConnectionView> create_operator_connection(const OperatorConnections& connections,
                                                                 const CreateOperatorConnectionRequest& request);
// GET /v1/operator-connections: every connection of the tenant, in the
// server's order; the reply must be an array of views.
runtime::Task<std::vector<OperatorConnectionView>> list_operator_connections(const OperatorConnections& connections);
// GET /v1/operator-connections/<id>.
runtime::Task<OperatorConnectionView> get_operator_connection(const OperatorConnections& connections,
                                                              const id::Uuid& connection_id);
// PATCH /v1/operator-connections/<id>.
runtime::Task<OperatorConnectionView> update_operator_connection(const OperatorConnections& connections,
                                                                 const id::Uuid& connection_id,
                                                                 const UpdateOperatorConnectionRequest& request);
// DELETE /v1/operator-connections/<id>: the connection, now disabled (it is
// never deleted).
runtime::Task<OperatorConnectionView> disable_operator_connection(const OperatorConnections& connections,
                                                                  const id::Uuid& connection_id);

}  // namespace velk::client
