#pragma once

// The one credential a client mints its tokens from, and the token state
// built from it.

#include <memory>
#include <string_view>

#include "client/auth/token_state.hpp"
#include "client/config/client_config.hpp"
#include "client/transport/platform_http.hpp"

namespace velk::client {

// Every platform API key begins with these 8 bytes.
inline constexpr std::string_view kApiKeyPrefix = "velk_ak_";

// The first credential found, in this order: the configuration's credential
// (an API key when it begins with the prefix, else an access token),
// VELK_ACCESS_TOKEN, VELK_WORKLOAD_TOKEN with the configuration's tenant or
// else VELK_TENANT (left out without a tenant), VELK_API_KEY; then, when the
// configuration home resolves, the last saved login of the server's origin
// (of the configured tenant, when one is set), then the api_key of
// credentials.toml's default profile. Both files are read with the home's
// owner and permission checks.
//
// Throws ClientError: NoCredentials when nothing is found; ConfigInvalid
// "tenant" for a tenant configured beside an access token or an API key;
// the failure of the server URL's check, or of the saved logins
// ("tenant_mismatch", "unsafe_store", "corrupt"...) as they come. A
// credentials.toml that is missing or not TOML only means no key.
TokenCredential credential_chain(const ClientConfig& config);

// The shared token state of a client built from `config` with the chain's
// credential, reaching the token endpoint through `http`. With the on-disk
// token cache selected and a configuration home, tokens minted from an API
// key are also kept in the default profile of credentials.toml, and the
// cache starts from the token stored there for this key while it is fresh.
// Throws the ConfigInvalid of the server URL's check.
std::shared_ptr<TokenState> read_default_credentials(const ClientConfig& config, TokenCredential credential,
                                                     std::shared_ptr<PlatformHttp> http);

}  // namespace velk::client
