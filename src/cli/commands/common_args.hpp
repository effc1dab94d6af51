#pragma once

// Records shared by several verbs of the command line.

#include <cstdint>
#include <optional>
#include <string>

#include "cli/args/matches.hpp"

namespace velk::cli {

using args::AbsoluteUrl;

// A subcommand that takes no arguments.
struct NoArgs {
  friend bool operator==(const NoArgs&, const NoArgs&) = default;
};

// The card commands' output encoding (`--format`).
enum class OutputFormat : std::uint8_t { Text, Json };

// `--server <URL>` of the card commands: optional text, also read from
// VELK_SERVER_URL; the command bodies decide what an absent value means.
struct ConnectionArgs {
  std::optional<std::string> server;
  friend bool operator==(const ConnectionArgs&, const ConnectionArgs&) = default;
};

// The base URL of the deployment's platform plane (required; option or
// VELK_SERVER_URL).
struct PlatformEndpoint {
  AbsoluteUrl server;
  friend bool operator==(const PlatformEndpoint&, const PlatformEndpoint&) = default;
};

// The base URL of the deployment that serves the tenant (required; option
// or VELK_SERVER_URL).
struct TenantEndpoint {
  AbsoluteUrl server;
  friend bool operator==(const TenantEndpoint&, const TenantEndpoint&) = default;
};

}  // namespace velk::cli
