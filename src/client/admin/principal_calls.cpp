#include "client/admin/principal_calls.hpp"

#include <utility>

#include "client/admin/path_segment.hpp"
#include "client/admin/query_path.hpp"
#include "client/platform_call/json_call.hpp"

namespace velk::client {
namespace {

std::string principal_path(const id::Uuid& principal_id) {
  return std::string(kPrincipalsPath) + "/" + principal_id.hyphenated();
}

}  // namespace

runtime::Task<Principals> principals_connect(const VelkClient& client) {
  // Named first: GCC 12 may destroy a temporary of a co_await expression
  // twice.
  VelkClient connected = co_await connect_authenticated(client);
  co_return Principals{std::move(connected)};
}

std::string principal_list_path(const PrincipalQuery& query) {
  std::optional<std::string_view> kind;
  if (query.kind) kind = principal_kind_text(*query.kind);
  std::optional<std::string> limit;
  if (query.limit) limit = std::to_string(*query.limit);
  std::optional<std::string> after;
  if (query.after) after = query.after->hyphenated();
  return path_with_query(
      kPrincipalsPath,
      {{"kind", kind}, {"email", query.email}, {"name", query.name}, {"limit", limit}, {"after", after}});
}

std::string principal_role_path(const id::Uuid& principal_id, std::string_view role) {
  return principal_path(principal_id) + "/roles/" + encode_path_segment(role, "role");
}

runtime::Task<CreateServicePrincipalResponse> create_service_principal(const Principals& principals,
                                                                       const CreateServicePrincipalRequest& request) {
  std::optional<std::string> body = record::write_text(request);
  co_return co_await send_json_request<CreateServicePrincipalResponse>("POST", principals.client, kPrincipalsPath,
                                                                       std::move(body));
}

runtime::Task<PrincipalPage> list_principals(const Principals& principals, const PrincipalQuery& query) {
  const std::string path = principal_list_path(query);
  co_return co_await send_json_request<PrincipalPage>("GET", principals.client, path);
}

runtime::Task<void> revoke_principal(const Principals& principals, const id::Uuid& principal_id,
                                     const RevokePrincipalRequest& request) {
  const std::string path = principal_path(principal_id) + "/revoke";
  std::optional<std::string> body = record::write_text(request);
  co_await send_empty_reply_request("POST", principals.client, path, std::move(body));
}

runtime::Task<PrincipalRoles> get_principal_roles(const Principals& principals, const id::Uuid& principal_id) {
  const std::string path = principal_path(principal_id) + "/roles";
  co_return co_await send_json_request<PrincipalRoles>("GET", principals.client, path);
}

runtime::Task<RoleAssignmentChange> change_principal_role(const Principals& principals, std::string_view method,
                                                          const id::Uuid& principal_id, std::string_view role) {
  const std::string path = principal_role_path(principal_id, role);
  co_return co_await send_json_request<RoleAssignmentChange>(method, principals.client, path);
}

runtime::Task<RoleAssignmentChange> grant_principal_role(const Principals& principals, const id::Uuid& principal_id,
                                                         std::string_view role) {
  co_return co_await change_principal_role(principals, "PUT", principal_id, role);
}

runtime::Task<RoleAssignmentChange> revoke_principal_role(const Principals& principals, const id::Uuid& principal_id,
                                                          std::string_view role) {
  co_return co_await change_principal_role(principals, "DELETE", principal_id, role);
}

runtime::Task<IssuedCredential> issue_principal_credential(const Principals& principals, const id::Uuid& principal_id) {
  const std::string path = principal_path(principal_id) + "/credentials";
  co_return co_await send_json_request<IssuedCredential>("POST", principals.client, path);
}

runtime::Task<CredentialListResponse> list_principal_credentials(const Principals& principals,
                                                                 const id::Uuid& principal_id) {
  const std::string path = principal_path(principal_id) + "/credentials";
  co_return co_await send_json_request<CredentialListResponse>("GET", principals.client, path);
}

runtime::Task<void> revoke_principal_credential(const Principals& principals, const id::Uuid& principal_id,
                                                const id::Uuid& credential_id) {
  const std::string path = principal_path(principal_id) + "/credentials/" + credential_id.hyphenated();
  co_await send_empty_reply_request("DELETE", principals.client, path);
}

}  // namespace velk::client
