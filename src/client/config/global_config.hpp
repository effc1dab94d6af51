#pragma once

// config.toml of the configuration home: a user's standing client settings.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "client/home/env_source.hpp"

namespace velk::client {

// Where tokens are cached: in memory, or also in the default profile of
// credentials.toml.
enum class TokenCacheKind : std::uint8_t { InMemory, Disk };

struct TokenCacheSection {
  std::optional<TokenCacheKind> kind;
};

// The table `client`; texts as written (an empty string stays present).
struct ClientSection {
  std::optional<std::string> grpc_url;
  std::optional<std::string> http_url;
  std::optional<std::string> tenant;
  std::optional<TokenCacheSection> token_cache;
};

struct GlobalConfig {
  std::optional<ClientSection> client;
};

// Reads the text of a config.toml (the top level holds only `client`;
// `client` only grpc_url, http_url, tenant, token_cache; `token_cache` only
// kind). Throws ClientError ConfigInvalid "global_config" with the reason
// "failed to parse " path ": " and the reader's error with its line and
// column.
GlobalConfig parse_global_config(std::string_view text, const std::filesystem::path& path);

// The config.toml of the home the source names: the default without a home
// or without the file. The file is read only when owned by the effective
// user or root and writable by neither group nor others, as is its home
// directory: it decides where tokens and keys are sent. Throws ClientError
// ConfigInvalid "global_config" ("failed to read " path ": " why, or a
// parse failure).
GlobalConfig load_global_config(const EnvSource& env);

}  // namespace velk::client
