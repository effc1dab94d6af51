#include "cli/commands/trusted_issuer_commands.hpp"

#include <openssl/crypto.h>

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <utility>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/utf8.hpp"
#include "cli/commands/cli_client.hpp"
#include "cli/error/cli_error.hpp"
#include "client/admin/trusted_issuer_calls.hpp"
#include "spec/identity/url_rules.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kClientSecretEnv = "VELK_ISSUER_CLIENT_SECRET";

std::string checked_issuer(const std::string& issuer) {
  try {
    return spec::check_issuer_url(issuer);
  } catch (const spec::UrlError& refusal) {
    throw cli_invalid_argument("issuer", issuer, std::string("an issuer URL: ") + refusal.what());
  }
}

client::IssuerClientAuth client_auth_method(const std::string& text) {
  if (text == "SecretBasic") return client::IssuerClientAuth::SecretBasic;
  if (text == "SecretPost") return client::IssuerClientAuth::SecretPost;
  if (text == "PrivateKeyJwt") return client::IssuerClientAuth::PrivateKeyJwt;
  if (text == "Public") return client::IssuerClientAuth::Public;
  throw cli_invalid_argument("client-auth", text, "SecretBasic, SecretPost, PrivateKeyJwt, or Public");
}

spec::IssuerPrincipalKind issuer_principal_kind(const std::string& text) {
  if (text == "Human") return spec::IssuerPrincipalKind::Human;
  if (text == "Workload") return spec::IssuerPrincipalKind::Workload;
  throw cli_invalid_argument("principal-kind", text, "Human or Workload");
}

// "label:" padded to 19 characters, then the value.
void print_field(std::string_view label, std::string_view value) {
  std::cout << std::left << std::setw(19) << label << value << "\n";
}

runtime::Task<std::uint8_t> add_issuer(const TrustedIssuerAddArgs& args) {
  client::TrustedIssuerPayload payload;
  payload.issuer = checked_issuer(args.issuer);
  payload.client_auth = client_auth_method(args.client_auth);
  payload.principal_kind = issuer_principal_kind(args.principal_kind);
  spec::require_workload_principal(payload.principal_kind);
  payload.client_secret = read_issuer_client_secret(args.client_secret_file);
  payload.group_role_map = parse_group_role_map(args.group_roles);
  payload.expected_audience = args.expected_audience;
  payload.client_id = args.client_id;
  payload.claim_mapping = client::ClaimMappingPayload{args.claim_subject, args.claim_email, args.claim_groups};
  payload.default_roles = args.default_roles;
  payload.jwks_ttl_secs = args.jwks_ttl_secs;
  const client::VelkClient client = build_cli_client(args.server.text);
  const client::TrustedIssuerView view = co_await client::register_trusted_issuer(client, payload);
  print_field("issuer:", view.issuer);
  print_field("jwks_uri:", view.jwks_uri);
  print_field("expected_audience:", view.expected_audience);
  print_field("client_id:", view.client_id);
  print_field("client_auth:", view.client_auth);
  print_field("principal_kind:", view.principal_kind);
  print_field("jwks_ttl_secs:", std::to_string(view.jwks_ttl_secs));
  std::cout << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> list_issuers(const TrustedIssuerListArgs& args) {
  const client::VelkClient client = build_cli_client(args.server.text);
  const std::vector<client::TrustedIssuerView> issuers = co_await client::list_trusted_issuers(client);
  for (const client::TrustedIssuerView& issuer : issuers) {
    std::cout << issuer.issuer << " (" << issuer.principal_kind << ")\n";
  }
  std::cout << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> remove_issuer(const TrustedIssuerRmArgs& args) {
  const client::VelkClient client = build_cli_client(args.server.text);
  co_await client::remove_trusted_issuer(client, args.issuer, args.cascade);
  std::cout << "deleted: " << args.issuer << "\n" << std::flush;
  co_return 0;
}

}  // namespace

std::optional<net::SensitiveText> read_issuer_client_secret(const std::optional<std::filesystem::path>& file) {
  if (file) {
    std::string content;
    try {
      content = fs::read_file(*file);
    } catch (const fs::FsError& failure) {
      throw CliError(CliErrorKind::Io, {failure.what()});
    }
    std::string_view secret = content;
    while (!secret.empty() && (secret.back() == '\r' || secret.back() == '\n')) secret.remove_suffix(1);
    net::SensitiveText trimmed(secret);
    OPENSSL_cleanse(content.data(), content.capacity());
    if (!text::is_valid_utf8(trimmed.view())) {
      throw CliError(CliErrorKind::Io, {"stream did not contain valid UTF-8"});
    }
    return trimmed;
  }
  const char* value = std::getenv(std::string(kClientSecretEnv).c_str());
  if (value == nullptr) return std::nullopt;
  net::SensitiveText secret{std::string_view(value)};
  if (!text::is_valid_utf8(secret.view())) {
    throw cli_invalid_argument(std::string(kClientSecretEnv), "<non-UTF-8>", "valid UTF-8");
  }
  return secret;
}

client::GroupRoleMap parse_group_role_map(const std::vector<std::string>& pairs) {
  client::GroupRoleMap map;
  for (const std::string& pair : pairs) {
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) throw cli_invalid_argument("group-role", pair, "group=role");
    const std::string group = pair.substr(0, equals);
    const std::string role = pair.substr(equals + 1);
    if (group.empty() || role.empty()) {
      throw cli_invalid_argument("group-role", pair, "group=role with a non-empty group and role");
    }
    map[group].push_back(role);
  }
  return map;
}

runtime::Task<std::uint8_t> run_trusted_issuer_command(TrustedIssuerCommand command) {
  switch (static_cast<TrustedIssuerVerb>(command.index())) {
    case TrustedIssuerVerb::Add: co_return co_await add_issuer(std::get<0>(command));
    case TrustedIssuerVerb::List: co_return co_await list_issuers(std::get<1>(command));
    case TrustedIssuerVerb::Rm: co_return co_await remove_issuer(std::get<2>(command));
  }
  co_return 0;
}

}  // namespace velk::cli
