#pragma once

// The records of principal administration: what the platform answers about
// principals, their roles and credentials, and the requests sent to it.
// Written forms (for Python) list every member in declared order, an absent
// optional member as null.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/record/record.hpp"
#include "client/auth/secret_text_codec.hpp"
#include "net/http/sensitive_text.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

// A principal id is unique only within its kind.
enum class PrincipalKind : std::uint8_t { GlobalAdmin, TenantAdmin, User, Service, Agent, System };
// A suspended principal can mint no new token.
enum class PrincipalStatus : std::uint8_t { Active, Suspended };
// Idp: from the identity provider's claims; Direct: granted to the principal.
enum class RoleSource : std::uint8_t { Idp, Direct };

// The wire text of a kind ("tenant_admin").
std::string_view principal_kind_text(PrincipalKind kind);

// One principal as a listing shows it; unknown members refused.
struct PrincipalSummary {
  id::Uuid principal_id;
  PrincipalKind kind = PrincipalKind::User;
  PrincipalStatus status = PrincipalStatus::Active;
  std::optional<std::string> email;
  std::optional<std::string> name;
  std::optional<spec::CardRef> card_ref;
  friend bool operator==(const PrincipalSummary&, const PrincipalSummary&) = default;
};

// One page of a listing, ordered by principal id; `next` is the `after` of
// the following page.
struct PrincipalPage {
  std::vector<PrincipalSummary> principals;
  std::optional<id::Uuid> next;
};

struct RoleAssignment {
  std::string role;
  RoleSource source = RoleSource::Direct;
  friend bool operator==(const RoleAssignment&, const RoleAssignment&) = default;
};

struct PrincipalRoles {
  id::Uuid principal_id;
  PrincipalKind kind = PrincipalKind::User;
  std::vector<RoleAssignment> roles;
};

// The outcome of a grant or revoke of a direct role: `changed` is false when
// there was nothing to do; `roles` are the assignments after it.
struct RoleAssignmentChange {
  id::Uuid principal_id;
  PrincipalKind kind = PrincipalKind::User;
  std::string role;
  bool changed = false;
  std::vector<RoleAssignment> roles;
};

// What the platform tells about one credential, never the secret; the
// times are the server's texts, unparsed. Unknown members skipped.
struct CredentialMetadata {
  id::Uuid id;
  std::string prefix;
  std::string created_at;
  std::optional<std::string> expires_at;
  std::optional<std::string> revoked_at;
  std::optional<std::string> last_used_at;
};

// Unknown members skipped.
struct CredentialListResponse {
  std::vector<CredentialMetadata> credentials;
};

// A new credential, its secret shown this once; unknown members skipped.
struct IssuedCredential {
  id::Uuid id;
  net::SensitiveText credential;
};

// Unknown members skipped.
struct CreateServicePrincipalResponse {
  id::Uuid principal_id;
  net::SensitiveText credential;
};

// Written with `description` as null when absent; read (from a caller's
// value) with every member but `description` required and no other member.
struct CreateServicePrincipalRequest {
  std::string name;
  std::vector<std::string> roles;
  std::optional<std::string> description;
};

struct RevokePrincipalRequest {
  PrincipalKind principal_kind = PrincipalKind::Service;
  std::string reason;
};

// Filters and paging of a listing; every field optional.
struct PrincipalQuery {
  std::optional<PrincipalKind> kind;
  std::optional<std::string> email;
  std::optional<std::string> name;
  std::optional<std::uint32_t> limit;
  std::optional<id::Uuid> after;
};

const record::Enumeration<PrincipalKind>& describe(record::Tag<PrincipalKind>);
const record::Enumeration<PrincipalStatus>& describe(record::Tag<PrincipalStatus>);
const record::Enumeration<RoleSource>& describe(record::Tag<RoleSource>);
const record::RecordSpec& describe(record::Tag<PrincipalSummary>);
const record::RecordSpec& describe(record::Tag<PrincipalPage>);
const record::RecordSpec& describe(record::Tag<RoleAssignment>);
const record::RecordSpec& describe(record::Tag<PrincipalRoles>);
const record::RecordSpec& describe(record::Tag<RoleAssignmentChange>);
const record::RecordSpec& describe(record::Tag<CredentialMetadata>);
const record::RecordSpec& describe(record::Tag<CredentialListResponse>);
const record::RecordSpec& describe(record::Tag<IssuedCredential>);
const record::RecordSpec& describe(record::Tag<CreateServicePrincipalResponse>);
const record::RecordSpec& describe(record::Tag<CreateServicePrincipalRequest>);
const record::RecordSpec& describe(record::Tag<RevokePrincipalRequest>);
const record::RecordSpec& describe(record::Tag<PrincipalQuery>);

}  // namespace velk::client
