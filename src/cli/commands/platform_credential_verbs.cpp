#include "cli/commands/platform_credential_verbs.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/json/json_writer.hpp"
#include "base/record/record.hpp"
#include "cli/commands/platform_client.hpp"
#include "cli/commands/uuid_text_codec.hpp"
#include "cli/error/cli_error.hpp"
#include "client/auth/secret_text_codec.hpp"
#include "client/platform_call/json_call.hpp"

namespace velk::cli {
namespace {

struct IssuedCredential {
  id::Uuid id;
  net::SensitiveText credential;
};

const record::RecordSpec& describe(record::Tag<IssuedCredential>) {
  using namespace velk::record;
  static const RecordSpec spec("IssuedCredential", Unknown::Ignore,
                               {
                                   required<&IssuedCredential::id, UuidTextCodec>("id"),
                                   required<&IssuedCredential::credential>("credential"),
                               });
  return spec;
}

// Timestamps stay the texts the server sent.
struct CredentialMetadata {
  id::Uuid id;
  std::string prefix;
  std::string created_at;
  std::optional<std::string> expires_at;
  std::optional<std::string> last_used_at;
  std::optional<std::string> revoked_at;
};

const record::RecordSpec& describe(record::Tag<CredentialMetadata>) {
  using namespace velk::record;
  static const RecordSpec spec("CredentialMetadata", Unknown::Ignore,
                               {
                                   required<&CredentialMetadata::id, UuidTextCodec>("id"),
                                   required<&CredentialMetadata::prefix>("prefix"),
                                   required<&CredentialMetadata::created_at>("created_at"),
                                   optional<&CredentialMetadata::expires_at>("expires_at"),
                                   optional<&CredentialMetadata::last_used_at>("last_used_at"),
                                   optional<&CredentialMetadata::revoked_at>("revoked_at"),
                               });
  return spec;
}

struct CredentialListResponse {
  std::vector<CredentialMetadata> credentials;
};

const record::RecordSpec& describe(record::Tag<CredentialListResponse>) {
  using namespace velk::record;
  static const RecordSpec spec("CredentialListResponse", Unknown::Ignore,
                               {required<&CredentialListResponse::credentials>("credentials")});
  return spec;
}

id::Uuid platform_principal_id(const std::string& text) {
  if (const std::optional<id::Uuid> id = id::Uuid::try_parse(text)) return *id;
  throw cli_invalid_argument("principal", text, "a platform principal UUID");
}

std::string credentials_path(const id::Uuid& principal) {
  return "/platform/admins/" + principal.hyphenated() + "/credentials";
}

std::string credential_state(const CredentialMetadata& credential) {
  if (credential.revoked_at) return "revoked " + *credential.revoked_at;
  if (credential.expires_at) return "expires " + *credential.expires_at;
  return "live";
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
            << "This is the only time the credential is shown. Store it now.\n"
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
    std::cout << credential.id.hyphenated() << "  " << credential.prefix << "  created " << credential.created_at
              << "  " << credential_state(credential) << "\n";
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
