#pragma once

// The one credential a client mints its tokens from.

#include <string_view>

#include "client/auth/token_state.hpp"
#include "client/config/client_config.hpp"

namespace velk::client {

// Every platform API key begins with these 8 bytes.
inline constexpr std::string_view kApiKeyPrefix = "velk_ak_";

// The first credential found, in this order: the configuration's credential
// (an API key when it begins with the prefix, else an access token),
// VELK_ACCESS_TOKEN, VELK_WORKLOAD_TOKEN with the configuration's tenant or
// else VELK_TENANT (left out without a tenant), VELK_API_KEY. None gives
// ClientError NoCredentials; a tenant configured beside an access token or an
// API key gives ConfigInvalid "tenant".
//
// Saved logins and the default profile of the credentials file are not
// consulted by this build.
TokenCredential credential_chain(const ClientConfig& config);

}  // namespace velk::client
