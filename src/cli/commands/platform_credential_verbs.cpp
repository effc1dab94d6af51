#include "cli/commands/platform_credential_verbs.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/json/json_writer.hpp"
#include "cli/commands/credential_line.hpp"
#include "cli/commands/platform_client.hpp"
#include "cli/error/cli_error.hpp"
#include "client/admin/principal_records.hpp"
#include "client/platform_call/json_call.hpp"

namespace velk::cli {
namespace {

using client::CredentialListResponse;
using client::CredentialMetadata;
using client::IssuedCredential;

id::Uuid platform_principal_id(const std::string& text) {
  if (const std::optional<id::Uuid> id = id::Uuid::try_parse(text)) return *id;
  throw cli_invalid_argument("principal", text, "a platform principal UUID");
}

std::string credentials_path(const id::Uuid& principal) {
  return "/platform/admins/" + principal.hyphenated() + "/credentials";
}

runtime::Task<std::uint8_t> issue_platform_credential(const PlatformCredentialIssueArgs& args) {
  const id::Uuid principal = platform_principal_id(args.principal);
  const client::VelkClient client = co_await connect_platform_client(args.endpoint.server.text);
  Json body = Json::object();
  if (args.expires_in_days) body["expires_in_days"] = *args.expires_in_days;
  // Arguments named: GCC 12 may destroy a temporary of a co_await
  // expression twice.
  std::string method = "POST";
  const std::string path = credentials_path(principal);
  std::optional<std::string> text = json::compact_json_text(body);
  const IssuedCredential issued =
      co_await client::send_json_request<IssuedCredential>(std::move(method), client, path, std::move(text));
  std::cout << "credential_id: " << issued.id.hyphenated() << "\n"
            << "credential: " << issued.credential.view() << "\n"
            << kOneTimeCredentialNotice << "\n"
            << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> list_platform_credentials(const PlatformCredentialListArgs& args) {
  const id::Uuid principal = platform_principal_id(args.principal);
  const client::VelkClient client = co_await connect_platform_client(args.endpoint.server.text);
  std::string method = "GET";
  const std::string path = credentials_path(principal);
  const CredentialListResponse listed =
      co_await client::send_json_request<CredentialListResponse>(std::move(method), client, path);
  for (const CredentialMetadata& credential : listed.credentials) {
    std::cout << credential_line(credential) << "\n";
  }
  std::cout << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> revoke_platform_credential(const PlatformCredentialRevokeArgs& args) {
  const id::Uuid principal = platform_principal_id(args.principal);
  const client::VelkClient client = co_await connect_platform_client(args.endpoint.server.text);
  const std::string credential_id = args.credential_id.hyphenated();
  std::string method = "DELETE";
  const std::string path = credentials_path(principal) + "/" + credential_id;
  co_await client::send_empty_reply_request(std::move(method), client, path);
  std::cout << "revoked: " << credential_id << "\n" << std::flush;
  co_return 0;
}

}  // namespace

runtime::Task<std::uint8_t> run_platform_credential_command(PlatformCredentialCommand command) {
  if (const auto* args = std::get_if<PlatformCredentialIssueArgs>(&command)) {
    co_return co_await issue_platform_credential(*args);
  }
  if (const auto* args = std::get_if<PlatformCredentialListArgs>(&command)) {
    co_return co_await list_platform_credentials(*args);
  }
  co_return co_await revoke_platform_credential(std::get<PlatformCredentialRevokeArgs>(command));
}

}  // namespace velk::cli
