#include "client/config/credential_chain.hpp"

#include <openssl/crypto.h>

#include <optional>
#include <string>
#include <utility>

#include "client/error/client_error.hpp"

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

}  // namespace

TokenCredential credential_chain(const ClientConfig& config) {
  std::optional<TokenCredential> credential = chain_first_candidate(config);
  if (!credential) throw ClientError(ClientError::NoCredentials{});
  const bool names_its_tenant = !std::holds_alternative<WorkloadTokenCredential>(*credential);
  if (names_its_tenant && config.tenant && !config.tenant->empty()) {
    throw config_invalid("tenant", "this credential already names its tenant; remove the tenant selector " +
                                       *config.tenant + " (client tenant option, client.tenant, or VELK_TENANT)");
  }
  return std::move(*credential);
}

}  // namespace velk::client
