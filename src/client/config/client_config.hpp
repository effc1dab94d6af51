#pragma once

// The settings a platform client is built from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/config/env_source.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

// The server a client talks to and the time-out of each of its HTTP requests.
struct HttpConfig {
  std::string base_url = "http://localhost:8080";
  std::uint64_t timeout_ms = 30'000;
};

// Where tokens are cached: in memory, or also in the default profile of the
// credentials file.
enum class TokenCacheKind : std::uint8_t { InMemory, Disk };

struct ClientConfig {
  HttpConfig http_config;
  std::optional<std::string> tenant;
  // The credential given to the client itself; never resolved from elsewhere.
  std::optional<net::SensitiveText> credential;
  EnvSource env = EnvSource::process();
  TokenCacheKind token_cache = TokenCacheKind::InMemory;
};

// Merges the server argument, the environment and the defaults: the server
// URL is the argument without trailing "/" characters, else VELK_SERVER_URL
// as it is, else the loopback server on port 8080; the tenant is
// VELK_TENANT; the token cache is Disk when VELK_TOKEN_CACHE is exactly
// "disk". Never fails; build_client checks the result.
ClientConfig resolve_client_config(EnvSource env, std::optional<std::string_view> server_url);

// The origin text of the settings (scheme "://" host, and ":" port when not
// the scheme's default), or ClientError ConfigInvalid "http_config.base_url"
// or "http_config.timeout_ms". A remote server is reached over https only.
std::string validate_http_config(const HttpConfig& config);

}  // namespace velk::client
