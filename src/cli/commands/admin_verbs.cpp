#include "cli/commands/verb_tables.hpp"

namespace velk::cli {
namespace {

using args::ArgSpec;
using args::PossibleValue;
using args::RecordArgs;
using args::SubcommandArgs;
using args::ValueKind;

constexpr ArgSpec admin_text_option(std::string_view id, std::string_view value_name, bool required,
                                    std::string_view help) {
  return {.id = id, .value_name = value_name, .required = required, .help = help};
}

// --- velk platform

const RecordArgs<PlatformCredentialIssueArgs>& platform_credential_issue_args() {
  using Issue = PlatformCredentialIssueArgs;
  static const auto table =
      RecordArgs<Issue>()
          .field<&Issue::principal>(admin_text_option("principal", "UUID", true, "Platform principal to issue for"))
          .field<&Issue::expires_in_days>({.id = "expires_in_days",
                                           .kind = ValueKind::U32,
                                           .value_name = "DAYS",
                                           .help = "Lifetime in days. Omit for an unbounded credential"})
          .embed<&Issue::endpoint>(platform_endpoint_args());
  return table;
}

const RecordArgs<PlatformCredentialListArgs>& platform_credential_list_args() {
  using List = PlatformCredentialListArgs;
  static const auto table = RecordArgs<List>()
                                .field<&List::principal>(admin_text_option(
                                    "principal", "UUID", true, "Platform principal whose credentials to list"))
                                .embed<&List::endpoint>(platform_endpoint_args());
  return table;
}

const RecordArgs<PlatformCredentialRevokeArgs>& platform_credential_revoke_args() {
  using Revoke = PlatformCredentialRevokeArgs;
  static const auto table = RecordArgs<Revoke>()
                                .field<&Revoke::principal>(admin_text_option(
                                    "principal", "UUID", true, "Platform principal that owns the credential"))
                                .field<&Revoke::credential_id>({.id = "credential_id",
                                                                .kind = ValueKind::Uuid,
                                                                .value_name = "UUID",
                                                                .required = true,
                                                                .help = "Credential to retire"})
                                .embed<&Revoke::endpoint>(platform_endpoint_args());
  return table;
}

const SubcommandArgs<PlatformCredentialCommand>& platform_credential_commands() {
  static const auto table =
      SubcommandArgs<PlatformCredentialCommand>()
          .record<PlatformCredentialVerb::Issue>(
              "issue", "Mint a credential for a platform principal and print it once", platform_credential_issue_args())
          .record<PlatformCredentialVerb::List>("list", "List a platform principal's credential metadata",
                                                platform_credential_list_args())
          .record<PlatformCredentialVerb::Revoke>("revoke", "Retire one of a platform principal's credentials",
                                                  platform_credential_revoke_args());
  return table;
}

const RecordArgs<TenantCreateArgs>& tenant_create_args() {
  static const auto table = RecordArgs<TenantCreateArgs>()
                                .field<&TenantCreateArgs::slug>(admin_text_option(
                                    "slug", "SLUG", true, "URL-safe tenant identifier, unique across the deployment"))
                                .field<&TenantCreateArgs::display_name>(
                                    admin_text_option("display_name", "NAME", true, "Human-readable tenant name"))
                                .embed<&TenantCreateArgs::endpoint>(platform_endpoint_args());
  return table;
}

const RecordArgs<TenantListArgs>& tenant_list_args() {
  static const auto table = RecordArgs<TenantListArgs>().embed<&TenantListArgs::endpoint>(platform_endpoint_args());
  return table;
}

const RecordArgs<TenantArgs>& tenant_args() {
  static const auto table =
      RecordArgs<TenantArgs>()
          .field<&TenantArgs::tenant>(admin_text_option("tenant", "UUID", true, "Tenant to act on"))
          .embed<&TenantArgs::endpoint>(platform_endpoint_args());
  return table;
}

const SubcommandArgs<TenantCommand>& tenant_commands() {
  static const auto table =
      SubcommandArgs<TenantCommand>()
          .record<TenantVerb::Create>("create", "Provision a tenant and print its one-time administrative credential",
                                      tenant_create_args())
          .record<TenantVerb::List>("list", "List every tenant, in every lifecycle state", tenant_list_args())
          .record<TenantVerb::Inspect>("inspect", "Read one tenant's directory row", tenant_args())
          .record<TenantVerb::Suspend>("suspend", "Freeze a tenant's admission without destroying anything",
                                       tenant_args())
          .record<TenantVerb::Resume>("resume", "Restore a suspended tenant to exactly what it was", tenant_args())
          .record<TenantVerb::RecoverAdmin>(
              "recover-admin", "Issue a replacement credential for a tenant's existing administrator", tenant_args());
  return table;
}

// --- velk principal

constexpr PossibleValue kPrincipalKindNames[] = {{"user", ""}, {"service", ""}, {"agent", ""}};
constexpr PossibleValue kPrincipalKindFilters[] = {
    {"user", "Human users"},
    {"service", "Service principals"},
    {"agent", "Agent principals"},
};

const RecordArgs<PrincipalRevokeArgs>& principal_revoke_args() {
  using Revoke = PrincipalRevokeArgs;
  static const auto table =
      RecordArgs<Revoke>()
          .field<&Revoke::id>(
              {.id = "id", .positional = true, .required = true, .help = "Principal ID (UUID) to revoke"})
          .field<&Revoke::kind>({.id = "kind",
                                 .kind = ValueKind::Choice,
                                 .required = true,
                                 .choices = kPrincipalKindNames,
                                 .help = "Principal kind (required — IDs are unique only within a kind table)"})
          .field<&Revoke::reason>(admin_text_option("reason", "TEXT", true, "Audit reason for the revocation"))
          .field<&Revoke::server>(server_url_option(kAmbientServerHelp));
  return table;
}

const RecordArgs<PrincipalCreateArgs>& principal_create_args() {
  using Create = PrincipalCreateArgs;
  static const auto table =
      RecordArgs<Create>()
          .field<&Create::name>(admin_text_option("name", "NAME", true, "Operator-facing name for the principal"))
          .field<&Create::roles>({.id = "roles",
                                  .value_name = "ROLE",
                                  .flag = "role",
                                  .repeated = true,
                                  .help = "Roles to grant, repeated. A principal with none can authenticate and do "
                                          "nothing, which is a deliberate and useful starting point"})
          .field<&Create::description>(
              admin_text_option("description", "TEXT", false, "Optional description recorded with the principal"))
          .embed<&Create::endpoint>(tenant_endpoint_args());
  return table;
}

const RecordArgs<PrincipalArgs>& principal_args() {
  static const auto table =
      RecordArgs<PrincipalArgs>()
          .field<&PrincipalArgs::principal>(admin_text_option("principal", "UUID", true, "Principal to act on"))
          .embed<&PrincipalArgs::endpoint>(tenant_endpoint_args());
  return table;
}

const RecordArgs<RoleArgs>& role_args() {
  static const auto table =
      RecordArgs<RoleArgs>()
          .field<&RoleArgs::principal>(admin_text_option("principal", "UUID", true, "Principal to act on"))
          .field<&RoleArgs::role>(admin_text_option("role", "ROLE", true, "Role name, such as `editor`"))
          .embed<&RoleArgs::endpoint>(tenant_endpoint_args());
  return table;
}

const RecordArgs<RevokeCredentialArgs>& revoke_credential_args() {
  using Revoke = RevokeCredentialArgs;
  static const auto table =
      RecordArgs<Revoke>()
          .field<&Revoke::principal>(admin_text_option("principal", "UUID", true, "Principal that owns the credential"))
          .field<&Revoke::credential_id>({.id = "credential_id",
                                          .kind = ValueKind::Uuid,
                                          .value_name = "UUID",
                                          .required = true,
                                          .help = "Credential to retire"})
          .embed<&Revoke::endpoint>(tenant_endpoint_args());
  return table;
}

const RecordArgs<PrincipalListArgs>& principal_list_args() {
  using List = PrincipalListArgs;
  static const auto table =
      RecordArgs<List>()
          .field<&List::kind>({.id = "kind",
                               .kind = ValueKind::Choice,
                               .choices = kPrincipalKindFilters,
                               .help = "Only principals of this kind"})
          .field<&List::email>(admin_text_option("email", "EMAIL", false, "Only the user with this exact email"))
          .field<&List::name>(
              admin_text_option("name", "NAME", false, "Only the service or agent with this exact name"))
          .field<&List::limit>({.id = "limit",
                                .kind = ValueKind::U32,
                                .value_name = "N",
                                .help = "Page size, 1 to 200; the server defaults to 100"})
          .field<&List::after>(admin_text_option("after", "UUID", false,
                                                 "Continue after this principal id, the `next` of the previous page"))
          .embed<&List::endpoint>(tenant_endpoint_args());
  return table;
}

const SubcommandArgs<PrincipalCredentialCommand>& principal_credential_commands() {
  static const auto table =
      SubcommandArgs<PrincipalCredentialCommand>()
          .record<PrincipalCredentialVerb::CreatePrincipal>(
              "create-principal", "Create a machine principal holding only the roles named", principal_create_args())
          .record<PrincipalCredentialVerb::Issue>(
              "issue", "Issue an additional credential, leaving the current one live", principal_args())
          .record<PrincipalCredentialVerb::List>(
              "list", "List a principal's credential metadata, revoked ones included", principal_args())
          .record<PrincipalCredentialVerb::Revoke>(
              "revoke", "Retire one credential, leaving the principal and its roles untouched",
              revoke_credential_args());
  return table;
}

const SubcommandArgs<PrincipalRoleCommand>& principal_role_commands() {
  static const auto table =
      SubcommandArgs<PrincipalRoleCommand>()
          .record<PrincipalRoleVerb::List>("list", "List the principal's Roles and where each came from",
                                           principal_args())
          .record<PrincipalRoleVerb::Grant>(
              "grant", "Grant the principal a direct Role; requires tenant administration", role_args())
          .record<PrincipalRoleVerb::Revoke>(
              "revoke", "Revoke the principal's direct Role; requires tenant administration", role_args());
  return table;
}

// --- velk operator-connection

constexpr ArgSpec connection_id_option(std::string_view help) {
  return {.id = "connection_id", .kind = ValueKind::UuidV7, .value_name = "UUID", .required = true, .help = help};
}

const RecordArgs<BodyArgs>& body_args() {
  static const auto table =
      RecordArgs<BodyArgs>()
          .field<&BodyArgs::body_file>({.id = "body_file",
                                        .kind = ValueKind::Path,
                                        .value_name = "PATH",
                                        .required = true,
                                        .help = "JSON or YAML request body; `-` reads stdin. The body carries the "
                                                "secret, so it is never an argument"})
          .embed<&BodyArgs::endpoint>(tenant_endpoint_args());
  return table;
}

const RecordArgs<IdArgs>& id_args() {
  static const auto table = RecordArgs<IdArgs>()
                                .field<&IdArgs::connection_id>(connection_id_option("Connection to act on"))
                                .embed<&IdArgs::endpoint>(tenant_endpoint_args());
  return table;
}

const RecordArgs<UpdateArgs>& update_args() {
  static const auto table = RecordArgs<UpdateArgs>()
                                .field<&UpdateArgs::connection_id>(connection_id_option("Connection to patch"))
                                .embed<&UpdateArgs::body>(body_args());
  return table;
}

}  // namespace

const RecordArgs<PlatformEndpoint>& platform_endpoint_args() {
  static const auto table = RecordArgs<PlatformEndpoint>().field<&PlatformEndpoint::server>(
      server_url_option("Velk server base URL. The platform credential is read from `VELK_PLATFORM_CREDENTIAL`"));
  return table;
}

const RecordArgs<TenantEndpoint>& tenant_endpoint_args() {
  static const auto table = RecordArgs<TenantEndpoint>().field<&TenantEndpoint::server>(
      server_url_option("Velk server base URL. The credential is read from the ambient chain (`VELK_ACCESS_TOKEN`, "
                        "workload identity, `VELK_API_KEY`, or `credentials.toml`)"));
  return table;
}

const SubcommandArgs<PlatformCommand>& platform_commands() {
  static const auto table =
      SubcommandArgs<PlatformCommand>()
          .group<PlatformVerb::Credential>("credential", "Issue, list, and retire platform credentials",
                                           platform_credential_commands())
          .group<PlatformVerb::Tenant>("tenant", "Create, inspect, suspend, resume, and recover tenants",
                                       tenant_commands());
  return table;
}

const SubcommandArgs<PrincipalCommand>& principal_commands() {
  static const auto table =
      SubcommandArgs<PrincipalCommand>()
          .record<PrincipalVerb::Revoke>(
              "revoke",
              "Suspend a principal so it can mint no new token; tokens it already holds lapse within five minutes",
              principal_revoke_args())
          .group<PrincipalVerb::Credential>("credential", "Create principals and administer their credentials",
                                            principal_credential_commands())
          .record<PrincipalVerb::List>("list", "List the tenant's assignable users, services, and agents",
                                       principal_list_args())
          .group<PrincipalVerb::Role>("role", "List, grant, and revoke a principal's Roles", principal_role_commands());
  return table;
}

const SubcommandArgs<OperatorConnectionCommand>& operator_connection_commands() {
  static const auto table =
      SubcommandArgs<OperatorConnectionCommand>()
          .record<OperatorConnectionVerb::Create>(
              "create", "Create a connection from a request body file (`-` for stdin)", body_args())
          .record<OperatorConnectionVerb::List>("list", "List the tenant's connections, redacted",
                                                tenant_endpoint_args())
          .record<OperatorConnectionVerb::Get>("get", "Read one connection, redacted", id_args())
          .record<OperatorConnectionVerb::Update>(
              "update", "Patch one connection from a request body file (`-` for stdin)", update_args())
          .record<OperatorConnectionVerb::Disable>("disable", "Disable one connection; it is never deleted", id_args());
  return table;
}

}  // namespace velk::cli
