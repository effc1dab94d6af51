#pragma once

// Principal administration: one platform request per operation under
// /v1/principals, its reply decoded into the records of
// principal_records.hpp. Every operation throws VelkError: the request
// URL's refusal, the transport's failures (a refusal as the error its
// problem document names), "response deserialization failed: ..." for a
// reply of another shape. No operation passes an idempotency key, so the
// transport may resend GET, PUT and DELETE, never POST.

#include <optional>
#include <string>
#include <string_view>

#include "base/id/uuid.hpp"
#include "base/runtime/task.hpp"
#include "client/admin/principal_records.hpp"
#include "client/velk_client.hpp"

namespace velk::client {

inline constexpr std::string_view kPrincipalsPath = "/v1/principals";

// A connected client for principal administration. Copies share the
// client's connection pool and tokens; it holds nothing else.
struct Principals {
  VelkClient client;
};

// The client after its credential exchange (connect_authenticated).
runtime::Task<Principals> principals_connect(const VelkClient& client);

// "/v1/principals", or with "?" and the present fields of the query,
// form-encoded in the order kind, email, name, limit, after.
std::string principal_list_path(const PrincipalQuery& query);
// "/v1/principals/<id>/roles/<role as one path segment>" (encode_path_segment).
std::string principal_role_path(const id::Uuid& principal_id, std::string_view role);

// POST /v1/principals.
runtime::Task<CreateServicePrincipalResponse> create_service_principal(const Principals& principals,
                                                                       const CreateServicePrincipalRequest& request);
// GET /v1/principals[?query].
runtime::Task<PrincipalPage> list_principals(const Principals& principals, const PrincipalQuery& query);
// POST /v1/principals/<id>/revoke; the reply must be empty or null.
runtime::Task<void> revoke_principal(const Principals& principals, const id::Uuid& principal_id,
                                     const RevokePrincipalRequest& request);
// GET /v1/principals/<id>/roles.
runtime::Task<PrincipalRoles> get_principal_roles(const Principals& principals, const id::Uuid& principal_id);
// PUT (grant) or DELETE (revoke) /v1/principals/<id>/roles/<role>.
runtime::Task<RoleAssignmentChange> change_principal_role(const Principals& principals, std::string_view method,
                                                          const id::Uuid& principal_id, std::string_view role);
runtime::Task<RoleAssignmentChange> grant_principal_role(const Principals& principals, const id::Uuid& principal_id,
                                                         std::string_view role);
runtime::Task<RoleAssignmentChange> revoke_principal_role(const Principals& principals, const id::Uuid& principal_id,
                                                          std::string_view role);
// POST /v1/principals/<id>/credentials.
runtime::Task<IssuedCredential> issue_principal_credential(const Principals& principals, const id::Uuid& principal_id);
// GET /v1/principals/<id>/credentials.
runtime::Task<CredentialListResponse> list_principal_credentials(const Principals& principals,
                                                                 const id::Uuid& principal_id);
// DELETE /v1/principals/<id>/credentials/<credential id>; the reply must be
// empty or null.
runtime::Task<void> revoke_principal_credential(const Principals& principals, const id::Uuid& principal_id,
                                                const id::Uuid& credential_id);

}  // namespace velk::client
