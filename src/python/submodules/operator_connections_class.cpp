#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/admin/operator_connection_calls.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/runtime/client_handle.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/admin_handle_support.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

struct OperatorConnectionsObject {
  ClientHandle<client::OperatorConnections> handle;
};

constexpr std::string_view kOperatorConnectionsDoc =
    "Python-facing Operator connection handle: create, list, get, update, disable.\n"
    "\n"
    "Every call blocks the calling thread with the GIL released and returns the\n"
    "server's redacted connection view; no call ever returns a secret.";

constexpr std::string_view kConnectionsConnectDoc =
    "Connect a Operator connection handle acting as `client` now.\n"
    "\n"
    "The credential exchange the client needs is completed before this returns (a\n"
    "supplied bearer token or a fresh cached token is reused without a request).\n"
    "`client` is the `VelkClient` every call is sent as, or `None` for the ambient chain.\n"
    "\n"
    "Raises `VelkError` with the stable configuration, credential, or refused-exchange error.";

constexpr std::string_view kConnectionsGetDoc =
    "Read one connection's redacted view.\n"
    "\n"
    "Raises `VelkError` when `connection_id` is not a UUIDv7, the caller lacks\n"
    "`operators:read`, the connection does not exist in the caller's tenant, or the\n"
    "request fails.";
constexpr std::string_view kConnectionsListDoc =
    "List the caller tenant's connections as redacted dicts.\n"
    "\n"
    "Raises `VelkError` when the caller lacks `operators:read` or the request fails.";
constexpr std::string_view kConnectionsCreateDoc =
    "Create one connection from a `CreateOperatorConnectionRequest` dict.\n"
    "\n"
    "Raises `VelkError` when `request` does not match the wire contract, the caller\n"
    "lacks `operators:write`, the name is taken, no key is available, or the request\n"
    "fails.";
constexpr std::string_view kConnectionsUpdateDoc =
    "Update or rotate one connection from an `UpdateOperatorConnectionRequest` dict.\n"
    "\n"
    "Raises `VelkError` when `connection_id` is not a UUIDv7, `request` does not match\n"
    "the wire contract, the caller lacks `operators:write`, the connection does not\n"
    "exist in the caller's tenant, its provider differs, no key is available, or the\n"
    "request fails.";
constexpr std::string_view kConnectionsDisableDoc =
    "Disable one connection; Operators naming it fail closed until re-enabled.\n"
    "\n"
    "Raises `VelkError` when `connection_id` is not a UUIDv7, the caller lacks\n"
    "`operators:write`, the connection does not exist in the caller's tenant, or the\n"
    "request fails.";

const client::OperatorConnections& connections_connected(const OperatorConnectionsObject& self) {
  return self.handle.connected();
}

OperatorConnectionsObject make_operator_connections(const VelkClientObject* client) {
  return OperatorConnectionsObject{ClientHandle<client::OperatorConnections>(handle_client_argument(client))};
}

OperatorConnectionsObject connect_operator_connections(const VelkClientObject* client) {
  OperatorConnectionsObject made = make_operator_connections(client);
  connections_connected(made);
  return made;
}

// A UUIDv7 in any of its four text forms.
id::Uuid connection_id_argument(std::string_view text) {
  const id::Uuid id = uuid_argument(text, "connection_id");
  if (id.version() != 7) throw wire_contract_error("connection_id");
  return id;
}

template <typename R, R (*Read)(const Json&)>
R connection_request_argument(PyObject* request) {
  Json value = request_json_value(request);
  try {
    R read = Read(value);
    wipe_json_texts(value);
    return read;
  } catch (const ReadError&) {
    wipe_json_texts(value);
    throw wire_contract_error("request");
  }
}

Ref view_into_python(const client::OperatorConnectionView& view) {
  return json_value_into_python(client::operator_connection_view_to_json_value(view));
}

// The tasks own copies of the handle and of their arguments.
runtime::Task<client::OperatorConnectionView> connection_get_task(client::OperatorConnections connections,
                                                                  id::Uuid id) {
  co_return co_await client::get_operator_connection(connections, id);
}

Ref connections_get(const OperatorConnectionsObject& self, const std::string& connection_id) {
  const id::Uuid id = connection_id_argument(connection_id);
  return view_into_python(run_blocking_traced(connection_get_task(connections_connected(self), id)));
}

runtime::Task<std::vector<client::OperatorConnectionView>> connections_list_task(
    client::OperatorConnections connections) {
  co_return co_await client::list_operator_connections(connections);
}

Ref connections_list(const OperatorConnectionsObject& self) {
  const std::vector<client::OperatorConnectionView> views =
      run_blocking_traced(connections_list_task(connections_connected(self)));
  Json list = Json::array();
  for (const client::OperatorConnectionView& view : views) {
    list.push_back(client::operator_connection_view_to_json_value(view));
  }
  return json_value_into_python(list);
}

runtime::Task<client::OperatorConnectionView> connection_create_task(client::OperatorConnections connections,
                                                                     client::CreateOperatorConnectionRequest request) {
  co_return co_await client::create_operator_connection(connections, request);
}

Ref connections_create(const OperatorConnectionsObject& self, PyObject* request) {
  client::CreateOperatorConnectionRequest creation =
      connection_request_argument<client::CreateOperatorConnectionRequest,
                                  client::read_create_operator_connection_value>(request);
  return view_into_python(
      run_blocking_traced(connection_create_task(connections_connected(self), std::move(creation))));
}

runtime::Task<client::OperatorConnectionView> connection_update_task(client::OperatorConnections connections,
                                                                     id::Uuid id,
                                                                     client::UpdateOperatorConnectionRequest request) {
  co_return co_await client::update_operator_connection(connections, id, request);
}

Ref connections_update(const OperatorConnectionsObject& self, const std::string& connection_id, PyObject* request) {
  const id::Uuid id = connection_id_argument(connection_id);
  client::UpdateOperatorConnectionRequest update =
      connection_request_argument<client::UpdateOperatorConnectionRequest,
                                  client::read_update_operator_connection_value>(request);
  return view_into_python(
      run_blocking_traced(connection_update_task(connections_connected(self), id, std::move(update))));
}

runtime::Task<client::OperatorConnectionView> connection_disable_task(client::OperatorConnections connections,
                                                                      id::Uuid id) {
  co_return co_await client::disable_operator_connection(connections, id);
}

Ref connections_disable(const OperatorConnectionsObject& self, const std::string& connection_id) {
  const id::Uuid id = connection_id_argument(connection_id);
  return view_into_python(run_blocking_traced(connection_disable_task(connections_connected(self), id)));
}

}  // namespace

template <>
const ClassSpec& class_spec<OperatorConnectionsObject>() {
  static const ClassSpec spec =
      ClassBuilder<OperatorConnectionsObject>("OperatorConnections", "velk._velk.operators",
                                              std::string(kOperatorConnectionsDoc))
          .constructor<"__new__(client=None)", &make_operator_connections>()
          .static_method<"connect(client=None)", &connect_operator_connections>(kConnectionsConnectDoc)
          .method<"get(connection_id) -> JsonObject", &connections_get>(kConnectionsGetDoc)
          .method<"list() -> list[JsonObject]", &connections_list>(kConnectionsListDoc)
          .method<"create(request: JsonObject) -> JsonObject", &connections_create>(kConnectionsCreateDoc)
          .method<"update(connection_id, request: JsonObject) -> JsonObject", &connections_update>(
              kConnectionsUpdateDoc)
          .method<"disable(connection_id) -> JsonObject", &connections_disable>(kConnectionsDisableDoc)
          .build();
  return spec;
}

void register_operators_module(PyObject* operators) { add_class<OperatorConnectionsObject>(operators); }

}  // namespace velk::python
