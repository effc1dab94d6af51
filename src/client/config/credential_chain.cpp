#include "client/config/credential_chain.hpp"

#include <openssl/crypto.h>

#include <optional>
#include <string>
#include <utility>

#include "client/auth/saved_login_source.hpp"
#include "client/error/client_error.hpp"
#include "client/home/config_home.hpp"
#include "client/home/credentials_file.hpp"
#include "client/home/saved_logins.hpp"
#include "client/home/store_checks.hpp"

namespace velk::client {
namespace {

// A variable's value as a secret; the copy read from the environment is
// overwritten with zeros.
std::optional<net::SensitiveText> chain_secret_env(const EnvSource& env, std::string_view name) {
  std::optional<std::string> value = env.get(name);
  if (!value) return std::nullopt;
  net::SensitiveText secret(*value);
  OPENSSL_cleanse(value->data(), value->size());
  return secret;
}

std::optional<TokenCredential> chain_first_candidate(const ClientConfig& config) {
  if (config.credential) {
    const std::string_view text = config.credential->view();
    if (text.substr(0, kApiKeyPrefix.size()) == kApiKeyPrefix) return ApiKeyCredential{*config.credential};
    return AccessTokenCredential{*config.credential};
  }
  if (auto token = chain_secret_env(config.env, "VELK_ACCESS_TOKEN")) return AccessTokenCredential{std::move(*token)};
  if (auto workload = chain_secret_env(config.env, "VELK_WORKLOAD_TOKEN")) {
    std::optional<std::string> tenant = config.tenant;
    if (!tenant || tenant->empty()) tenant = config.env.get("VELK_TENANT");
    if (tenant) return WorkloadTokenCredential{std::move(*tenant), std::move(*workload)};
  }
  if (auto key = chain_secret_env(config.env, "VELK_API_KEY")) return ApiKeyCredential{std::move(*key)};
  return std::nullopt;
}

// The saved login of the configured server (and tenant) in the home.
std::optional<TokenCredential> chain_saved_login(const ClientConfig& config, const std::filesystem::path& home) {
  HttpConfig server = config.http_config;
  server.timeout_ms = 30'000;
  const std::string origin = validate_http_config(server);
  const StoreFile store = StoreFile::credentials(home);
  const std::optional<SavedLogin> login = find_saved_login(store, origin, config.tenant);
  if (!login) return std::nullopt;
  return SavedLoginCredential{std::make_shared<const SavedLoginSource>(store, *login)};
}

// The api_key of the home's default profile.
std::optional<TokenCredential> chain_default_profile(const std::filesystem::path& home) {
  const std::optional<std::string> text = read_store_file(StoreFile::credentials(home));
  if (!text) return std::nullopt;
  std::optional<CredentialsFile> file = read_credentials_file(*text);
  if (!file || !file->default_api_key) return std::nullopt;
  return ApiKeyCredential{std::move(*file->default_api_key)};
}

}  // namespace

TokenCredential credential_chain(const ClientConfig& config) {
  std::optional<TokenCredential> credential = chain_first_candidate(config);
  if (!credential) {
    const std::optional<std::filesystem::path> home = resolve_config_home(config.env);
    if (!home) throw ClientError(ClientError::NoCredentials{});
    if (std::optional<TokenCredential> login = chain_saved_login(config, *home)) return std::move(*login);
    credential = chain_default_profile(*home);
    if (!credential) throw ClientError(ClientError::NoCredentials{});
  }
  const bool names_its_tenant = std::holds_alternative<AccessTokenCredential>(*credential) ||
                                std::holds_alternative<ApiKeyCredential>(*credential);
  if (names_its_tenant && config.tenant && !config.tenant->empty()) {
    throw config_invalid("tenant", "this credential already names its tenant; remove the tenant selector " +
                                       *config.tenant + " (client tenant option, client.tenant, or VELK_TENANT)");
  }
  return std::move(*credential);
}

std::shared_ptr<TokenState> read_default_credentials(const ClientConfig& config, TokenCredential credential,
                                                     std::shared_ptr<PlatformHttp> http) {
  const std::string origin = validate_http_config(config.http_config);
  const std::chrono::milliseconds timeout(config.http_config.timeout_ms);
  std::optional<StoreFile> credentials_file;
  if (config.token_cache == TokenCacheKind::Disk) {
    if (const std::optional<std::filesystem::path> home = resolve_config_home(config.env)) {
      credentials_file = StoreFile::credentials(*home);
    }
  }
  std::optional<CachedToken> seed;
  if (const auto* key = std::get_if<ApiKeyCredential>(&credential); key && credentials_file) {
    seed = read_default_profile_seed(*credentials_file, key->key.view());
  }
  return std::make_shared<TokenState>(OAuthClient{origin, timeout, std::move(http)}, std::move(credential), timeout,
                                      std::move(credentials_file), std::move(seed));
}

}  // namespace velk::client
