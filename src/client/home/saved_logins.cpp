#include "client/home/saved_logins.hpp"

#include <openssl/crypto.h>

#include <toml++/toml.h>

#include <algorithm>
#include <array>

#include "base/time/rfc3339_format.hpp"
#include "client/home/store_checks.hpp"
#include "client/home/store_document.hpp"
#include "client/home/store_failure.hpp"
#include "client/home/store_instant.hpp"
#include "client/home/store_lock.hpp"
#include "client/home/toml_scan.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::client {
namespace {

constexpr std::string_view kLoginsKey = "logins";
constexpr std::array<std::string_view, 5> kLoginKeys = {"origin", "tenant_key", "access_token", "access_expires_at",
                                                        "refresh_token"};

bool valid_tenant_key(std::string_view key) {
  try {
    spec::is_valid_tenant_slug(key);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::string> entry_string(const toml::table& entry, std::string_view key) {
  const toml::node* node = entry.get(key);
  if (!node || !node->is_string()) return std::nullopt;
  return node->as_string()->get();
}

std::optional<SavedLogin> read_saved_login(const toml::table& entry) {
  if (entry.size() != kLoginKeys.size()) return std::nullopt;
  std::optional<std::string> origin = entry_string(entry, "origin");
  std::optional<std::string> tenant_key = entry_string(entry, "tenant_key");
  std::optional<std::string> access_token = entry_string(entry, "access_token");
  std::optional<std::string> refresh_token = entry_string(entry, "refresh_token");
  const toml::node* expiry_node = entry.get("access_expires_at");
  std::optional<time::UtcInstant> expiry = expiry_node ? read_store_instant(*expiry_node) : std::nullopt;
  std::optional<SavedLogin> login;
  if (origin && tenant_key && access_token && refresh_token && expiry && valid_tenant_key(*tenant_key)) {
    login = SavedLogin{std::move(*origin), std::move(*tenant_key), net::SensitiveText(*access_token), *expiry,
                       net::SensitiveText(*refresh_token)};
  }
  for (std::optional<std::string>* secret : {&access_token, &refresh_token}) {
    if (*secret) OPENSSL_cleanse((*secret)->data(), (*secret)->size());
  }
  return login;
}

// The list, or nothing when `logins` or an entry does not read.
std::optional<std::vector<SavedLogin>> read_stored_logins(std::string_view text) {
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
  std::vector<SavedLogin> logins;
  const toml::node* node = root.get(kLoginsKey);
  if (!node) return logins;
  const toml::array* entries = node->as_array();
  if (!entries) return std::nullopt;
  for (const toml::node& entry : *entries) {
    const toml::table* table = entry.as_table();
    std::optional<SavedLogin> login = table ? read_saved_login(*table) : std::nullopt;
    if (!login) return std::nullopt;
    logins.push_back(std::move(*login));
  }
  return logins;
}

std::string render_saved_logins(const std::vector<SavedLogin>& logins) {
  std::string text;
  for (const SavedLogin& login : logins) {
    if (!text.empty()) text += '\n';
    text += "[[logins]]\n";
    text += "origin = " + toml_basic_string(login.origin) + "\n";
    text += "tenant_key = " + toml_basic_string(login.tenant_key) + "\n";
    text += "access_token = " + toml_basic_string(login.access_token.view()) + "\n";
    text += "access_expires_at = " + toml_basic_string(time::rfc3339_z_text(login.access_expires_at)) + "\n";
    text += "refresh_token = " + toml_basic_string(login.refresh_token.view()) + "\n";
  }
  return text;
}

bool same_login(const SavedLogin& left, const SavedLogin& right) {
  return left.origin == right.origin && left.tenant_key == right.tenant_key;
}

}  // namespace

SavedLoginSummary summarize_saved_login(const SavedLogin& login) {
  return {login.origin, login.tenant_key, login.access_expires_at};
}

std::vector<SavedLogin> load_saved_logins(const StoreFile& file) {
  const std::optional<std::string> text = read_store_file(file);
  if (!text) return {};
  std::optional<std::vector<SavedLogin>> logins = read_stored_logins(*text);
  if (!logins) throw store_corrupt(file.path().string() + " has saved logins that do not decode");
  return std::move(*logins);
}

void write_saved_logins(const StoreFile& file, const std::vector<SavedLogin>& logins) {
  TomlDocument document = load_store_document(file);
  if (logins.empty()) {
    document.remove_top_level(kLoginsKey);
  } else {
    // The new list is rendered, then read back, before it replaces anything.
    std::optional<TomlDocument> rendered = TomlDocument::parse(render_saved_logins(logins));
    const std::optional<std::vector<SavedLogin>> round_trip =
        rendered ? read_stored_logins(rendered->text()) : std::nullopt;
    if (!round_trip || round_trip->size() != logins.size()) throw store_corrupt("the saved logins do not encode");
    document.put_array_of_tables(kLoginsKey, *rendered);
  }
  write_store_document(file, document);
}

void save_login(const StoreFile& file, const SavedLogin& login) {
  const StoreLock lock = lock_config_home(file.dir);
  std::vector<SavedLogin> logins = load_saved_logins(file);
  std::erase_if(logins, [&](const SavedLogin& stored) { return same_login(stored, login); });
  logins.push_back(login);
  write_saved_logins(file, logins);
}

std::optional<SavedLogin> find_saved_login(const StoreFile& file, std::string_view origin,
                                           std::optional<std::string_view> tenant_key) {
  std::vector<SavedLogin> logins = load_saved_logins(file);
  std::erase_if(logins, [&](const SavedLogin& login) { return login.origin != origin; });
  if (logins.empty()) return std::nullopt;
  if (tenant_key) {
    std::erase_if(logins, [&](const SavedLogin& login) { return login.tenant_key != *tenant_key; });
    if (logins.empty()) {
      throw ClientError(ClientError::SavedLoginUnusable{
          "tenant_mismatch",
          "no saved login for " + std::string(origin) + " matches tenant " + std::string(*tenant_key)});
    }
  }
  return std::move(logins.back());
}

std::optional<SavedLogin> remove_saved_login(const StoreFile& file, std::string_view origin,
                                             std::optional<std::string_view> tenant_key) {
  const std::optional<SavedLogin> found = find_saved_login(file, origin, tenant_key);
  if (!found) return std::nullopt;
  const StoreLock lock = lock_config_home(file.dir);
  std::vector<SavedLogin> logins = load_saved_logins(file);
  const auto entry =
      std::find_if(logins.begin(), logins.end(), [&](const SavedLogin& login) { return same_login(login, *found); });
  if (entry == logins.end()) return std::nullopt;
  SavedLogin removed = std::move(*entry);
  logins.erase(entry);
  write_saved_logins(file, logins);
  return removed;
}

}  // namespace velk::client
