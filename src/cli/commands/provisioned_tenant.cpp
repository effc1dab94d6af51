#include "cli/commands/provisioned_tenant.hpp"

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "cli/commands/cli_client.hpp"
#include "cli/error/cli_error.hpp"
#include "client/config/credential_chain.hpp"
#include "client/config/global_config.hpp"
#include "client/home/credentials_file.hpp"
#include "client/home/store_document.hpp"
#include "client/home/store_file.hpp"
#include "client/home/store_lock.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kDefaultTable = "default";
constexpr std::string_view kClientTable = "client";

CliError local_persistence_failed() {
  return CliError(CliErrorKind::ServerDev,
                  {"local persistence",
                   "the tenant may already be active; restore safe local file permissions and rerun. If its one-time "
                   "key was not saved, use explicit platform tenant recover-admin; rerunning never replaces it"});
}

std::string grpc_url_of(const BindAddress& bind) {
  const bool ipv6 = bind.host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + bind.host + "]" : bind.host) + ":" + std::to_string(bind.port);
}

// The document with `table` present: as it is, or with an empty [table]
// added at its end.
client::TomlDocument with_table(client::TomlDocument document, std::string_view table) {
  if (document.has_table(table)) return document;
  std::string text = document.text();
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += "[" + std::string(table) + "]\n";
  std::optional<client::TomlDocument> extended = client::TomlDocument::parse(std::move(text));
  if (!extended) throw local_persistence_failed();
  return std::move(*extended);
}

void write_under_lock(const std::filesystem::path& home, const std::optional<net::SensitiveText>& key,
                      std::string_view http_url, const BindAddress& grpc_bind) {
  const client::StoreLock lock = client::lock_config_home(home);
  const client::StoreFile config_file = client::StoreFile::config(home);
  const client::StoreFile credentials_file = client::StoreFile::credentials(home);
  client::TomlDocument config = client::load_store_document(config_file);
  client::TomlDocument credentials = client::load_store_document(credentials_file);
  client::parse_global_config(config.text(), config_file.path());
  const std::optional<net::SensitiveText> stored = client::read_default_api_key(credentials);
  if (stored) {
    if (!key || key->view() != stored->view()) throw local_persistence_failed();
  } else if (key) {
    credentials = with_table(std::move(credentials), kDefaultTable);
    credentials.set_string(kDefaultTable, "api_key", key->view());
    credentials.remove_key(kDefaultTable, "access_token");
    credentials.remove_key(kDefaultTable, "access_expires_at");
    client::write_store_document(credentials_file, credentials);
  }
  config = with_table(std::move(config), kClientTable);
  config.set_string(kClientTable, "http_url", http_url);
  config.set_string(kClientTable, "grpc_url", grpc_url_of(grpc_bind));
  client::write_store_document(config_file, config);
}

}  // namespace

bool api_key_belongs_to_tenant(std::string_view api_key, const id::Uuid& tenant_id) {
  const std::string expected = std::string(client::kApiKeyPrefix) + tenant_id.simple() + "_";
  return api_key.substr(0, expected.size()) == expected;
}

void persist_provisioned_tenant(const ProvisionedTenant& setup, std::string_view slug, std::string_view http_url,
                                const BindAddress& grpc_bind) {
  std::optional<net::SensitiveText> stored;
  try {
    stored = client::load_credentials_file();
  } catch (const client::ClientError& error) {
    throw cli_error_from_client_error(error);
  }
  const std::optional<net::SensitiveText>& key = setup.admin_credential ? setup.admin_credential : stored;
  if (key && !api_key_belongs_to_tenant(key->view(), setup.tenant_id)) {
    throw CliError(CliErrorKind::ServerDev,
                   {"saved credential",
                    "the existing default key belongs to another tenant and is preserved; use a separate "
                    "VELK_CONFIG_HOME or restore the requested tenant's key"});
  }
  std::cout << "Tenant " << slug << " (" << setup.tenant_id.hyphenated()
            << ") is active; saving local client configuration.\n"
            << std::flush;
  try {
    write_under_lock(cli_config_home(), key, http_url, grpc_bind);
  } catch (const CliError&) {
    throw local_persistence_failed();
  } catch (const client::ClientError&) {
    throw local_persistence_failed();
  }
}

}  // namespace velk::cli
