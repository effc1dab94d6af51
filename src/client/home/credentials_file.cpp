#include "client/home/credentials_file.hpp"

#include <toml++/toml.h>

#include "base/time/rfc3339_format.hpp"
#include "client/error/client_error.hpp"
#include "client/home/config_home.hpp"
#include "client/home/store_document.hpp"
#include "client/home/store_failure.hpp"
#include "client/home/store_instant.hpp"
#include "client/home/store_lock.hpp"

namespace velk::client {
namespace {

constexpr std::string_view kDefaultTable = "default";

std::optional<toml::table> parse_toml_table(std::string_view text) {
  try {
    return toml::parse(text);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

// A secret string key of the table: nothing when absent; false in `ok`
// when it is not a string.
std::optional<net::SensitiveText> secret_string(const toml::table& table, std::string_view key, bool& ok) {
  const toml::node* node = table.get(key);
  if (!node) return std::nullopt;
  if (!node->is_string()) {
    ok = false;
    return std::nullopt;
  }
  return net::SensitiveText(node->as_string()->get());
}

}  // namespace

std::optional<DefaultProfileFile> read_default_profile_file(std::string_view text) {
  const std::optional<toml::table> root = parse_toml_table(text);
  if (!root) return std::nullopt;
  DefaultProfileFile file;
  const toml::node* node = root->get(kDefaultTable);
  if (!node) return file;
  const toml::table* table = node->as_table();
  if (!table) return std::nullopt;
  bool ok = true;
  DefaultProfile profile;
  profile.api_key = secret_string(*table, "api_key", ok);
  if (profile.api_key && profile.api_key->view().empty()) profile.api_key.reset();
  profile.access_token = secret_string(*table, "access_token", ok);
  if (const toml::node* expiry = table->get("access_expires_at")) {
    profile.access_expires_at = read_store_instant(*expiry);
    ok = ok && profile.access_expires_at.has_value();
  }
  if (!ok) return std::nullopt;
  file.default_profile = std::move(profile);
  return file;
}

std::optional<CredentialsFile> read_credentials_file(std::string_view text) {
  const std::optional<toml::table> root = parse_toml_table(text);
  if (!root) return std::nullopt;
  CredentialsFile file;
  const toml::node* node = root->get(kDefaultTable);
  if (!node) return file;
  const toml::table* table = node->as_table();
  if (!table) return std::nullopt;
  bool ok = true;
  file.default_api_key = secret_string(*table, "api_key", ok);
  if (!ok) return std::nullopt;
  if (file.default_api_key && file.default_api_key->view().empty()) file.default_api_key.reset();
  return file;
}

std::optional<net::SensitiveText> read_default_api_key(const TomlDocument& document) {
  std::optional<DefaultProfileFile> file = read_default_profile_file(document.text());
  if (!file) throw store_corrupt("credentials.toml has an invalid default profile");
  if (!file->default_profile) return std::nullopt;
  return std::move(file->default_profile->api_key);
}

void store_default_access_token(const StoreFile& file, std::string_view api_key, std::string_view access_token,
                                time::UtcInstant access_expires_at) {
  const StoreLock lock = lock_config_home(file.dir);
  TomlDocument document = load_store_document(file);
  const std::optional<toml::table> root = parse_toml_table(document.text());
  const toml::table* profile = root ? (*root)[kDefaultTable].as_table() : nullptr;
  if (!profile || !document.has_table(kDefaultTable)) return;
  const toml::node* stored_key = profile->get("api_key");
  if (!stored_key || !stored_key->is_string() || stored_key->as_string()->get() != api_key) return;
  document.set_string(kDefaultTable, "access_token", access_token);
  document.set_string(kDefaultTable, "access_expires_at", time::rfc3339_utc_text(access_expires_at));
  write_store_document(file, document);
}

std::optional<net::SensitiveText> load_credentials_file() {
  const std::optional<std::filesystem::path> home = resolve_config_home(EnvSource::process());
  if (!home) throw config_invalid("config_home", "set VELK_CONFIG_HOME, XDG_CONFIG_HOME, or HOME");
  const StoreLock lock = lock_config_home(*home);
  (void)load_store_document(StoreFile::config(*home));
  return read_default_api_key(load_store_document(StoreFile::credentials(*home)));
}

}  // namespace velk::client
