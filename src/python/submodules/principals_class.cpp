#include <optional>
#include <string>
#include <utility>

#include "client/admin/principal_calls.hpp"
#include "python/binding/binding.hpp"
#include "python/records/record_into_python.hpp"
#include "python/runtime/client_handle.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/admin_handle_support.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

struct PrincipalsObject {
  ClientHandle<client::Principals> handle;
};

constexpr std::string_view kPrincipalsDoc =
    "Python-facing principal administration handle: list principals, read, grant and\n"
    "revoke Roles, issue, list and revoke credentials, create Service principals and\n"
    "revoke principals.\n"
    "\n"
    "Every call blocks the calling thread with the GIL released. A Role change reaches\n"
    "the principal at its next token; tokens already issued keep the Roles they were\n"
    "signed with.";

constexpr std::string_view kPrincipalsConnectDoc =
    "Connect a principal administration handle acting as `client` now.\n"
    "\n"
    "The credential exchange the client needs is completed before this returns (a\n"
    "supplied bearer token or a fresh cached token is reused without a request).\n"
    "`client` is the `VelkClient` every call is sent as, or `None` for the ambient chain.\n"
    "\n"
    "Raises `VelkError` with the stable configuration, credential, or refused-exchange error.";

constexpr std::string_view kPrincipalsListDoc =
    "One page of assignable principals matching exact filters, ordered by\n"
    "id; pass a page's `next` as `after` to read the following page.\n"
    "\n"
    "Raises `VelkError` when `kind` or `after` does not match the wire contract, the\n"
    "caller lacks `service_accounts:write`, or the request fails.";
constexpr std::string_view kRolesDoc =
    "A principal's Role assignments ordered by Role and source.\n"
    "\n"
    "Raises `VelkError` when `principal_id` is malformed, the caller lacks\n"
    "`service_accounts:write`, the principal is not assignable, or the request fails.";
constexpr std::string_view kGrantRoleDoc =
    "Idempotently grant a direct Role, returning `changed` and the\n"
    "resulting assignments.\n"
    "\n"
    "Raises `VelkError` when `principal_id` is malformed, the caller is not a tenant\n"
    "administrator, the principal is not assignable, the Role does not exist, or the\n"
    "request fails.";
constexpr std::string_view kRevokeRoleDoc =
    "Idempotently revoke a direct Role, returning `changed` and the\n"
    "resulting assignments; identity-provider assignments are untouched.\n"
    "\n"
    "Raises `VelkError` when `principal_id` is malformed, the caller is not a tenant\n"
    "administrator, the principal is not assignable, the Role does not exist, or the\n"
    "request fails.";
constexpr std::string_view kIssueCredentialDoc =
    "Issue one more credential for a Service or Agent principal.\n"
    "\n"
    "Raises `VelkError` when `principal_id` is malformed, the caller lacks\n"
    "`service_accounts:write`, the principal does not exist, or the request fails.";
constexpr std::string_view kListCredentialsDoc =
    "List a principal's credential metadata; secrets are never returned.\n"
    "\n"
    "Raises `VelkError` when `principal_id` is malformed, the caller lacks\n"
    "`service_accounts:write`, the principal does not exist, or the request fails.";
constexpr std::string_view kRevokePrincipalDoc =
    "Revoke a principal and every credential it holds.\n"
    "\n"
    "Raises `VelkError` when `principal_id` or `request` does not match the wire\n"
    "contract, the caller lacks the revoke permission, the principal does not exist,\n"
    "or the request fails.";
constexpr std::string_view kRevokeCredentialDoc =
    "Revoke one credential of a principal.\n"
    "\n"
    "Raises `VelkError` when an id is malformed, the caller lacks\n"
    "`service_accounts:write`, the credential is not the principal's, or the request\n"
    "fails.";
constexpr std::string_view kCreateServicePrincipalDoc =
    "Create an unbound Service principal from a\n"
    "`CreateServicePrincipalRequest` dict, returning its id and first\n"
    "credential.\n"
    "\n"
    "Raises `VelkError` when `request` does not match the wire contract, the caller\n"
    "lacks `service_accounts:write`, a Role does not exist, or the request fails.";

const client::Principals& principals_connected(const PrincipalsObject& self) { return self.handle.connected(); }

PrincipalsObject make_principals(const VelkClientObject* client) {
  return PrincipalsObject{ClientHandle<client::Principals>(handle_client_argument(client))};
}

PrincipalsObject connect_principals(const VelkClientObject* client) {
  PrincipalsObject made = make_principals(client);
  principals_connected(made);
  return made;
}

// A record read from a caller's value; wire_contract_error(field) when it
// does not fit.
template <typename R>
R principal_request_argument(PyObject* request, std::string_view field) {
  const Json value = request_json_value(request);
  try {
    return record::read_from_value<R>(value);
  } catch (const ReadError&) {
    throw wire_contract_error(field);
  }
}

// The tasks own copies of the handle and of their arguments, so both live as
// long as the operation runs.
runtime::Task<client::PrincipalPage> principals_list_task(client::Principals principals, client::PrincipalQuery query) {
  co_return co_await client::list_principals(principals, query);
}

Ref principals_list(const PrincipalsObject& self, std::optional<std::string> kind, std::optional<std::string> email,
                    std::optional<std::string> name, std::optional<std::uint32_t> limit,
                    std::optional<std::string> after) {
  Json filters = Json::object();
  filters["kind"] = kind ? Json(*kind) : Json();
  filters["email"] = email ? Json(*email) : Json();
  filters["name"] = name ? Json(*name) : Json();
  filters["limit"] = limit ? Json(*limit) : Json();
  filters["after"] = after ? Json(*after) : Json();
  client::PrincipalQuery query;
  try {
    query = record::read_from_value<client::PrincipalQuery>(filters);
  } catch (const ReadError&) {
    throw wire_contract_error("query");
  }
  const client::Principals& principals = principals_connected(self);
  return record_into_python(run_blocking_traced(principals_list_task(principals, std::move(query))));
}

runtime::Task<client::PrincipalRoles> roles_task(client::Principals principals, id::Uuid principal_id) {
  co_return co_await client::get_principal_roles(principals, principal_id);
}

Ref principals_roles(const PrincipalsObject& self, const std::string& principal_id) {
  const id::Uuid principal = uuid_argument(principal_id, "principal_id");
  return record_into_python(run_blocking_traced(roles_task(principals_connected(self), principal)));
}

runtime::Task<client::RoleAssignmentChange> role_change_task(client::Principals principals, std::string method,
                                                             id::Uuid principal_id, std::string role) {
  co_return co_await client::change_principal_role(principals, method, principal_id, role);
}

Ref principals_grant_role(const PrincipalsObject& self, const std::string& principal_id, std::string role) {
  const id::Uuid principal = uuid_argument(principal_id, "principal_id");
  return record_into_python(
      run_blocking_traced(role_change_task(principals_connected(self), "PUT", principal, std::move(role))));
}

Ref principals_revoke_role(const PrincipalsObject& self, const std::string& principal_id, std::string role) {
  const id::Uuid principal = uuid_argument(principal_id, "principal_id");
  return record_into_python(
      run_blocking_traced(role_change_task(principals_connected(self), "DELETE", principal, std::move(role))));
}

runtime::Task<client::IssuedCredential> issue_task(client::Principals principals, id::Uuid principal_id) {
  co_return co_await client::issue_principal_credential(principals, principal_id);
}

Ref principals_issue_credential(const PrincipalsObject& self, const std::string& principal_id) {
  const id::Uuid principal = uuid_argument(principal_id, "principal_id");
  const client::IssuedCredential issued = run_blocking_traced(issue_task(principals_connected(self), principal));
  return record_into_python(issued);
}

runtime::Task<client::CredentialListResponse> list_credentials_task(client::Principals principals,
                                                                    id::Uuid principal_id) {
  co_return co_await client::list_principal_credentials(principals, principal_id);
}

Ref principals_list_credentials(const PrincipalsObject& self, const std::string& principal_id) {
  const id::Uuid principal = uuid_argument(principal_id, "principal_id");
  return record_into_python(run_blocking_traced(list_credentials_task(principals_connected(self), principal)));
}

runtime::Task<void> revoke_principal_task(client::Principals principals, id::Uuid principal_id,
                                          client::RevokePrincipalRequest request) {
  co_await client::revoke_principal(principals, principal_id, request);
}

void principals_revoke_principal(const PrincipalsObject& self, const std::string& principal_id, PyObject* request) {
  const id::Uuid principal = uuid_argument(principal_id, "principal_id");
  client::RevokePrincipalRequest revocation =
      principal_request_argument<client::RevokePrincipalRequest>(request, "request");
  run_blocking_traced(revoke_principal_task(principals_connected(self), principal, std::move(revocation)));
}

runtime::Task<void> revoke_credential_task(client::Principals principals, id::Uuid principal_id,
                                           id::Uuid credential_id) {
  co_await client::revoke_principal_credential(principals, principal_id, credential_id);
}

void principals_revoke_credential(const PrincipalsObject& self, const std::string& principal_id,
                                  const std::string& credential_id) {
  const id::Uuid principal = uuid_argument(principal_id, "principal_id");
  const id::Uuid credential = uuid_argument(credential_id, "credential_id");
  run_blocking_traced(revoke_credential_task(principals_connected(self), principal, credential));
}

runtime::Task<client::CreateServicePrincipalResponse> service_principal_create_task(
    client::Principals principals, client::CreateServicePrincipalRequest request) {
  co_return co_await client::create_service_principal(principals, request);
}

Ref principals_create_service_principal(const PrincipalsObject& self, PyObject* request) {
  client::CreateServicePrincipalRequest creation =
      principal_request_argument<client::CreateServicePrincipalRequest>(request, "request");
  const client::CreateServicePrincipalResponse created =
      run_blocking_traced(service_principal_create_task(principals_connected(self), std::move(creation)));
  return record_into_python(created);
}

}  // namespace

template <>
const ClassSpec& class_spec<PrincipalsObject>() {
  static const ClassSpec spec =
      ClassBuilder<PrincipalsObject>("Principals", "velk._velk.auth", std::string(kPrincipalsDoc))
          .constructor<"__new__(client=None)", &make_principals>()
          .static_method<"connect(client=None)", &connect_principals>(kPrincipalsConnectDoc)
          .method<"list(*, kind=None, email=None, name=None, limit=None, after=None) -> JsonObject", &principals_list>(
              kPrincipalsListDoc)
          .method<"roles(principal_id) -> JsonObject", &principals_roles>(kRolesDoc)
          .method<"grant_role(principal_id, role) -> JsonObject", &principals_grant_role>(kGrantRoleDoc)
          .method<"revoke_role(principal_id, role) -> JsonObject", &principals_revoke_role>(kRevokeRoleDoc)
          .method<"issue_credential(principal_id) -> JsonObject", &principals_issue_credential>(kIssueCredentialDoc)
          .method<"list_credentials(principal_id) -> JsonObject", &principals_list_credentials>(kListCredentialsDoc)
          .method<"revoke_principal(principal_id, request: JsonObject)", &principals_revoke_principal>(
              kRevokePrincipalDoc)
          .method<"revoke_credential(principal_id, credential_id)", &principals_revoke_credential>(kRevokeCredentialDoc)
          .method<"create_service_principal(request: JsonObject) -> JsonObject", &principals_create_service_principal>(
              kCreateServicePrincipalDoc)
          .build();
  return spec;
}

void register_auth_module(PyObject* auth) { add_class<PrincipalsObject>(auth); }

}  // namespace velk::python
