#pragma once

// Keeping what the local server's set-up gave: the development tenant's
// administrative key as the home's default API key, and the local server's
// URLs as the client settings of config.toml.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/id/uuid.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::cli {

struct ProvisionedTenant {
  id::Uuid tenant_id;
  // The tenant administrator's one-time key, when the set-up issued one.
  std::optional<net::SensitiveText> admin_credential;
};

// Where the local server listens for gRPC; an IPv6 host is written without
// brackets here.
struct BindAddress {
  std::string host;
  std::uint16_t port = 0;
};

// Whether an API key belongs to the tenant: "velk_ak_", the tenant id as 32
// lower-case hexadecimal digits, then "_".
bool api_key_belongs_to_tenant(std::string_view api_key, const id::Uuid& tenant_id);

// Stores the tenant's key as the default API key of credentials.toml unless
// one is stored already (an existing key is never replaced: a different one
// fails), and the two URLs as `client.http_url` and `client.grpc_url`
// ("http://" and the bind address) of config.toml, both files edited in
// place under the store lock, credentials.toml first. Prints "Tenant <slug>
// (<id>) is active; saving local client configuration." once the key is
// known to belong to the tenant. Throws CliError: the converted failure of
// reading the stored key; ServerDev "saved credential" for a key of another
// tenant; ServerDev "local persistence" for any failure while writing.
void persist_provisioned_tenant(const ProvisionedTenant& setup, std::string_view slug, std::string_view http_url,
                                const BindAddress& grpc_bind);

}  // namespace velk::cli
