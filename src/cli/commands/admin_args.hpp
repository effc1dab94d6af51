#pragma once

// The records of the administration verbs: `velk platform` (credentials of
// platform principals, tenants), `velk principal` and
// `velk operator-connection`. Principal and tenant ids stay texts; the
// command bodies convert them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/id/uuid.hpp"
#include "cli/commands/common_args.hpp"

namespace velk::cli {

// --- velk platform

struct PlatformCredentialIssueArgs {
  std::string principal;
  // Absent: an unbounded credential.
  std::optional<std::uint32_t> expires_in_days;
  PlatformEndpoint endpoint;
  friend bool operator==(const PlatformCredentialIssueArgs&, const PlatformCredentialIssueArgs&) = default;
};

struct PlatformCredentialListArgs {
  std::string principal;
  PlatformEndpoint endpoint;
  friend bool operator==(const PlatformCredentialListArgs&, const PlatformCredentialListArgs&) = default;
};

struct PlatformCredentialRevokeArgs {
  std::string principal;
  id::Uuid credential_id;
  PlatformEndpoint endpoint;
  friend bool operator==(const PlatformCredentialRevokeArgs&, const PlatformCredentialRevokeArgs&) = default;
};

struct TenantCreateArgs {
  std::string slug;
  std::string display_name;
  PlatformEndpoint endpoint;
  friend bool operator==(const TenantCreateArgs&, const TenantCreateArgs&) = default;
};

struct TenantListArgs {
  PlatformEndpoint endpoint;
  friend bool operator==(const TenantListArgs&, const TenantListArgs&) = default;
};

// inspect, suspend, resume and recover-admin.
struct TenantArgs {
  std::string tenant;
  PlatformEndpoint endpoint;
  friend bool operator==(const TenantArgs&, const TenantArgs&) = default;
};

enum class PlatformCredentialVerb : std::size_t { Issue, List, Revoke };
using PlatformCredentialCommand =
    std::variant<PlatformCredentialIssueArgs, PlatformCredentialListArgs, PlatformCredentialRevokeArgs>;

enum class TenantVerb : std::size_t { Create, List, Inspect, Suspend, Resume, RecoverAdmin };
using TenantCommand = std::variant<TenantCreateArgs, TenantListArgs, TenantArgs, TenantArgs, TenantArgs, TenantArgs>;

enum class PlatformVerb : std::size_t { Credential, Tenant };
using PlatformCommand = std::variant<PlatformCredentialCommand, TenantCommand>;

// --- velk principal

// The principal kinds of `principal revoke --kind` and `principal list --kind`.
enum class PrincipalKind : std::uint8_t { User, Service, Agent };

struct PrincipalRevokeArgs {
  // Positional.
  std::string id;
  PrincipalKind kind = PrincipalKind::User;
  std::string reason;
  AbsoluteUrl server;
  friend bool operator==(const PrincipalRevokeArgs&, const PrincipalRevokeArgs&) = default;
};

// `principal credential create-principal`.
struct PrincipalCreateArgs {
  std::string name;
  std::vector<std::string> roles;
  std::optional<std::string> description;
  TenantEndpoint endpoint;
  friend bool operator==(const PrincipalCreateArgs&, const PrincipalCreateArgs&) = default;
};

struct PrincipalArgs {
  std::string principal;
  TenantEndpoint endpoint;
  friend bool operator==(const PrincipalArgs&, const PrincipalArgs&) = default;
};

struct RoleArgs {
  std::string principal;
  std::string role;
  TenantEndpoint endpoint;
  friend bool operator==(const RoleArgs&, const RoleArgs&) = default;
};

struct RevokeCredentialArgs {
  std::string principal;
  id::Uuid credential_id;
  TenantEndpoint endpoint;
  friend bool operator==(const RevokeCredentialArgs&, const RevokeCredentialArgs&) = default;
};

struct PrincipalListArgs {
  std::optional<PrincipalKind> kind;
  std::optional<std::string> email;
  std::optional<std::string> name;
  std::optional<std::uint32_t> limit;
  std::optional<std::string> after;
  TenantEndpoint endpoint;
  friend bool operator==(const PrincipalListArgs&, const PrincipalListArgs&) = default;
};

enum class PrincipalCredentialVerb : std::size_t { CreatePrincipal, Issue, List, Revoke };
using PrincipalCredentialCommand =
    std::variant<PrincipalCreateArgs, PrincipalArgs, PrincipalArgs, RevokeCredentialArgs>;

enum class PrincipalRoleVerb : std::size_t { List, Grant, Revoke };
using PrincipalRoleCommand = std::variant<PrincipalArgs, RoleArgs, RoleArgs>;

enum class PrincipalVerb : std::size_t { Revoke, Credential, List, Role };
using PrincipalCommand =
    std::variant<PrincipalRevokeArgs, PrincipalCredentialCommand, PrincipalListArgs, PrincipalRoleCommand>;

// --- velk operator-connection

// The request body (`-` is standard input); it carries the secret.
struct BodyArgs {
  std::filesystem::path body_file;
  TenantEndpoint endpoint;
  friend bool operator==(const BodyArgs&, const BodyArgs&) = default;
};

struct IdArgs {
  // A UUIDv7.
  id::Uuid connection_id;
  TenantEndpoint endpoint;
  friend bool operator==(const IdArgs&, const IdArgs&) = default;
};

struct UpdateArgs {
  id::Uuid connection_id;
  BodyArgs body;
  friend bool operator==(const UpdateArgs&, const UpdateArgs&) = default;
};

enum class OperatorConnectionVerb : std::size_t { Create, List, Get, Update, Disable };
using OperatorConnectionCommand = std::variant<BodyArgs, TenantEndpoint, IdArgs, UpdateArgs, IdArgs>;

}  // namespace velk::cli
