#include "cli/commands/principal_commands.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "cli/commands/cli_client.hpp"
#include "cli/commands/credential_line.hpp"
#include "cli/error/cli_error.hpp"
#include "client/admin/principal_calls.hpp"

namespace velk::cli {
namespace {

id::Uuid principal_uuid(std::string_view argument, const std::string& text) {
  if (const std::optional<id::Uuid> id = id::Uuid::try_parse(text)) return *id;
  throw cli_invalid_argument(std::string(argument), text, "a principal UUID");
}

client::PrincipalKind client_kind(PrincipalKind kind) {
  switch (kind) {
    case PrincipalKind::User: return client::PrincipalKind::User;
    case PrincipalKind::Service: return client::PrincipalKind::Service;
    case PrincipalKind::Agent: return client::PrincipalKind::Agent;
  }
  return client::PrincipalKind::User;
}

runtime::Task<client::Principals> connect_principals(const AbsoluteUrl& server) {
  const client::VelkClient client = build_cli_client(server.text);
  co_return co_await client::principals_connect(client);
}

std::string principal_line(const client::PrincipalSummary& principal) {
  std::string line = principal.principal_id.hyphenated() + "  " +
                     std::string(client::principal_kind_text(principal.kind)) + "  " +
                     (principal.status == client::PrincipalStatus::Active ? "active" : "suspended") + "  " +
                     principal.name.value_or(principal.email.value_or("-"));
  if (principal.card_ref) line += "  " + spec::fmt_card_ref(*principal.card_ref);
  return line;
}

void print_assignments(const std::vector<client::RoleAssignment>& roles) {
  for (const client::RoleAssignment& assignment : roles) {
    std::cout << assignment.role << "  " << (assignment.source == client::RoleSource::Direct ? "direct" : "idp")
              << "\n";
  }
}

runtime::Task<std::uint8_t> list_principals(const PrincipalListArgs& args) {
  client::PrincipalQuery query;
  if (args.kind) query.kind = client_kind(*args.kind);
  query.email = args.email;
  query.name = args.name;
  query.limit = args.limit;
  if (args.after) query.after = principal_uuid("after", *args.after);
  const client::Principals principals = co_await connect_principals(args.endpoint.server);
  const client::PrincipalPage page = co_await client::list_principals(principals, query);
  for (const client::PrincipalSummary& principal : page.principals) std::cout << principal_line(principal) << "\n";
  if (page.next) std::cout << "next: " << page.next->hyphenated() << "\n";
  std::cout << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> revoke_principal(const PrincipalRevokeArgs& args) {
  const id::Uuid principal_id = principal_uuid("id", args.id);
  const client::RevokePrincipalRequest request{client_kind(args.kind), args.reason};
  const client::Principals principals = co_await connect_principals(args.server);
  co_await client::revoke_principal(principals, principal_id, request);
  std::cout << "revoked: " << principal_id.hyphenated() << "\n" << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> create_principal(const PrincipalCreateArgs& args) {
  const client::CreateServicePrincipalRequest request{args.name, args.roles, args.description};
  const client::Principals principals = co_await connect_principals(args.endpoint.server);
  const client::CreateServicePrincipalResponse created = co_await client::create_service_principal(principals, request);
  std::cout << "principal_id: " << created.principal_id.hyphenated() << "\n"
            << "credential: " << created.credential.view() << "\n"
            << kOneTimeCredentialNotice << "\n"
            << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> issue_credential(const PrincipalArgs& args) {
  const id::Uuid principal_id = principal_uuid("principal", args.principal);
  const client::Principals principals = co_await connect_principals(args.endpoint.server);
  const client::IssuedCredential issued = co_await client::issue_principal_credential(principals, principal_id);
  std::cout << "credential_id: " << issued.id.hyphenated() << "\n"
            << "credential: " << issued.credential.view() << "\n"
            << kOneTimeCredentialNotice << "\n"
            << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> list_credentials(const PrincipalArgs& args) {
  const id::Uuid principal_id = principal_uuid("principal", args.principal);
  const client::Principals principals = co_await connect_principals(args.endpoint.server);
  const client::CredentialListResponse listed = co_await client::list_principal_credentials(principals, principal_id);
  for (const client::CredentialMetadata& credential : listed.credentials) {
    std::cout << credential_line(credential) << "\n";
  }
  std::cout << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> revoke_credential(const RevokeCredentialArgs& args) {
  const id::Uuid principal_id = principal_uuid("principal", args.principal);
  const client::Principals principals = co_await connect_principals(args.endpoint.server);
  co_await client::revoke_principal_credential(principals, principal_id, args.credential_id);
  std::cout << "revoked: " << args.credential_id.hyphenated() << "\n" << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> run_credential_command(const PrincipalCredentialCommand& command) {
  switch (static_cast<PrincipalCredentialVerb>(command.index())) {
    case PrincipalCredentialVerb::CreatePrincipal: co_return co_await create_principal(std::get<0>(command));
    case PrincipalCredentialVerb::Issue: co_return co_await issue_credential(std::get<1>(command));
    case PrincipalCredentialVerb::List: co_return co_await list_credentials(std::get<2>(command));
    case PrincipalCredentialVerb::Revoke: co_return co_await revoke_credential(std::get<3>(command));
  }
  co_return 0;
}

runtime::Task<std::uint8_t> list_roles(const PrincipalArgs& args) {
  const id::Uuid principal_id = principal_uuid("principal", args.principal);
  const client::Principals principals = co_await connect_principals(args.endpoint.server);
  const client::PrincipalRoles roles = co_await client::get_principal_roles(principals, principal_id);
  print_assignments(roles.roles);
  std::cout << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> change_role(const RoleArgs& args, std::string_view method) {
  const id::Uuid principal_id = principal_uuid("principal", args.principal);
  const client::Principals principals = co_await connect_principals(args.endpoint.server);
  const client::RoleAssignmentChange change =
      co_await client::change_principal_role(principals, method, principal_id, args.role);
  std::cout << "changed: " << (change.changed ? "true" : "false") << "\n";
  print_assignments(change.roles);
  std::cout << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> run_role_command(const PrincipalRoleCommand& command) {
  switch (static_cast<PrincipalRoleVerb>(command.index())) {
    case PrincipalRoleVerb::List: co_return co_await list_roles(std::get<0>(command));
    case PrincipalRoleVerb::Grant: co_return co_await change_role(std::get<1>(command), "PUT");
    case PrincipalRoleVerb::Revoke: co_return co_await change_role(std::get<2>(command), "DELETE");
  }
  co_return 0;
}

}  // namespace

runtime::Task<std::uint8_t> run_principal_command(PrincipalCommand command) {
  switch (static_cast<PrincipalVerb>(command.index())) {
    case PrincipalVerb::Revoke: co_return co_await revoke_principal(std::get<0>(command));
    case PrincipalVerb::Credential: co_return co_await run_credential_command(std::get<1>(command));
    case PrincipalVerb::List: co_return co_await list_principals(std::get<2>(command));
    case PrincipalVerb::Role: co_return co_await run_role_command(std::get<3>(command));
  }
  co_return 0;
}

}  // namespace velk::cli
