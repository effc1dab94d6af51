#include <gtest/gtest.h>

#include "client/config/client_config.hpp"
#include "client/config/credential_chain.hpp"
#include "client/error/client_error.hpp"

namespace velk::client {
namespace {

using Env = std::map<std::string, std::string>;

TEST(ClientConfigTest, TheServerComesFromTheArgumentThenTheEnvironmentThenTheDefault) {
  EXPECT_EQ(resolve_client_config(EnvSource::fixed({}), {}, std::nullopt).http_config.base_url,
            "http://localhost:8080");
  EXPECT_EQ(resolve_client_config(EnvSource::fixed({{"VELK_SERVER_URL", ""}}), {}, std::nullopt).http_config.base_url,
            "http://localhost:8080");
  EXPECT_EQ(resolve_client_config(EnvSource::fixed({{"VELK_SERVER_URL", "https://a.example///"}}), {}, std::nullopt)
                .http_config.base_url,
            "https://a.example///");
  EXPECT_EQ(
      resolve_client_config(EnvSource::fixed({{"VELK_SERVER_URL", "https://a.example"}}), {}, "https://b.example///")
          .http_config.base_url,
      "https://b.example");
  // An empty argument stays empty and is refused when checked.
  EXPECT_EQ(resolve_client_config(EnvSource::fixed({}), {}, "/").http_config.base_url, "");
  const ClientConfig defaults = resolve_client_config(EnvSource::fixed({}), {}, std::nullopt);
  EXPECT_EQ(defaults.http_config.timeout_ms, 30'000U);
  EXPECT_FALSE(defaults.tenant);
  EXPECT_EQ(defaults.token_cache, TokenCacheKind::InMemory);
}

TEST(ClientConfigTest, TheDiskCacheIsChosenByTheExactWordOnly) {
  EXPECT_EQ(resolve_client_config(EnvSource::fixed({{"VELK_TOKEN_CACHE", "disk"}}), {}, std::nullopt).token_cache,
            TokenCacheKind::Disk);
  for (const char* word : {"Disk", " disk", "disk "}) {
    EXPECT_EQ(resolve_client_config(EnvSource::fixed({{"VELK_TOKEN_CACHE", word}}), {}, std::nullopt).token_cache,
              TokenCacheKind::InMemory)
        << word;
  }
}

// The origin text, or "field: reason" of the refusal.
std::string config_origin_outcome(std::string url, std::uint64_t timeout_ms = 30'000) {
  try {
    return validate_http_config(HttpConfig{std::move(url), timeout_ms});
  } catch (const ClientError& error) {
    const auto& invalid = std::get<ClientError::ConfigInvalid>(error.failure());
    return invalid.field + ": " + invalid.reason;
  }
}

TEST(ClientConfigTest, OnlyHttpsOrLoopbackHttpOriginsAreAccepted) {
  constexpr char kCleartext[] =
      "http_config.base_url: remote cleartext HTTP is not allowed; use https:// or a loopback host";
  EXPECT_EQ(config_origin_outcome("https://api.example.com/api?x#y"), "https://api.example.com");
  EXPECT_EQ(config_origin_outcome("https://api.example.com:443"), "https://api.example.com");
  EXPECT_EQ(config_origin_outcome("https://api.example.com:8443/"), "https://api.example.com:8443");
  EXPECT_EQ(config_origin_outcome("http://127.0.0.5:9000"), "http://127.0.0.5:9000");
  EXPECT_EQ(config_origin_outcome("http://[::1]:9000"), "http://[::1]:9000");
  EXPECT_EQ(config_origin_outcome("http://LOCALHOST:80"), "http://localhost");
  EXPECT_EQ(config_origin_outcome("https://a.example", 1), "https://a.example");
  EXPECT_EQ(config_origin_outcome("http://10.0.0.1"), kCleartext);
  EXPECT_EQ(config_origin_outcome("http://localhost.example.com"), kCleartext);
  EXPECT_EQ(config_origin_outcome("ftp://a.example"), "http_config.base_url: scheme ftp is not https");
  EXPECT_EQ(config_origin_outcome("https://user:pw@a.example"), "http_config.base_url: origin must not carry userinfo");
  EXPECT_EQ(config_origin_outcome("http://user@10.0.0.1"), "http_config.base_url: scheme http is not https");
  EXPECT_EQ(config_origin_outcome(""), "http_config.base_url: must not be empty");
  EXPECT_EQ(config_origin_outcome("https://a.example", 0), "http_config.timeout_ms: must be at least 1");
  EXPECT_TRUE(config_origin_outcome("plain words").starts_with("http_config.base_url: not an absolute URL: "));
}

// The kind and secret of the credential chosen, or the refusal's text.
std::string chain_outcome(Env env, std::optional<std::string> explicit_credential = std::nullopt) {
  ClientConfig config = resolve_client_config(EnvSource::fixed(std::move(env)), {}, std::nullopt);
  if (explicit_credential) config.credential = net::SensitiveText(*explicit_credential);
  try {
    const TokenCredential credential = credential_chain(config);
    if (const auto* ready = std::get_if<AccessTokenCredential>(&credential)) {
      return "access token " + std::string(ready->token.view());
    }
    if (const auto* key = std::get_if<ApiKeyCredential>(&credential)) return "api key " + std::string(key->key.view());
    const auto& workload = std::get<WorkloadTokenCredential>(credential);
    return "workload " + workload.tenant + " " + std::string(workload.token.view());
  } catch (const ClientError& error) {
    return error.what();
  }
}

TEST(CredentialChainTest, TheFirstCredentialFoundWins) {
  const std::string no_credentials = ClientError(ClientError::NoCredentials{}).what();
  EXPECT_EQ(chain_outcome({{"VELK_ACCESS_TOKEN", "env-token"}}, "velk_ak_explicit"), "api key velk_ak_explicit");
  EXPECT_EQ(chain_outcome({}, "velk_ak_"), "api key velk_ak_");
  EXPECT_EQ(chain_outcome({}, "velk_ak"), "access token velk_ak");
  EXPECT_EQ(chain_outcome({{"VELK_API_KEY", "velk_ak_env"}}, "bearer"), "access token bearer");
  EXPECT_EQ(chain_outcome({{"VELK_ACCESS_TOKEN", "t"}, {"VELK_API_KEY", "k"}}), "access token t");
  EXPECT_EQ(chain_outcome({{"VELK_ACCESS_TOKEN", ""}, {"VELK_API_KEY", "k"}}), "api key k");
  EXPECT_EQ(chain_outcome({{"VELK_WORKLOAD_TOKEN", "w"}, {"VELK_API_KEY", "k"}}), "api key k");
  EXPECT_EQ(chain_outcome({{"VELK_WORKLOAD_TOKEN", "w"}, {"VELK_TENANT", "acme"}, {"VELK_API_KEY", "k"}}),
            "workload acme w");
  // The variable decides the kind, whatever the text.
  EXPECT_EQ(chain_outcome({{"VELK_ACCESS_TOKEN", "velk_ak_looks_like_a_key"}}),
            "access token velk_ak_looks_like_a_key");
  EXPECT_EQ(chain_outcome({}), no_credentials);
  EXPECT_EQ(chain_outcome({{"VELK_WORKLOAD_TOKEN", "w"}}), no_credentials);
}

TEST(CredentialChainTest, ATenantBesideACredentialThatNamesItsOwnIsRefused) {
  const std::string refusal =
      "config validation failed: tenant: this credential already names its tenant; remove the tenant selector acme "
      "(client tenant option, client.tenant, or VELK_TENANT)";
  EXPECT_EQ(chain_outcome({{"VELK_API_KEY", "k"}, {"VELK_TENANT", "acme"}}), refusal);
  EXPECT_EQ(chain_outcome({{"VELK_TENANT", "acme"}}, "bearer"), refusal);
}

}  // namespace
}  // namespace velk::client
