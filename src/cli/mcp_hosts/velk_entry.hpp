#pragma once

// The `velk` server entry that makes a host launch the proxy, and the
// verdict on an entry a host file already holds.

#include <optional>

#include "base/value/json.hpp"
#include "cli/mcp_hosts/mcp_host_context.hpp"
#include "cli/mcp_hosts/mcp_host_outcome.hpp"

namespace velk::cli {

// "command", "args", "env" (VELK_CONFIG_HOME when the context has a
// configuration home, else empty), then "type": "stdio" for claude-code,
// copilot-cli, vscode and cursor, and "tools": ["*"] for copilot-cli.
Json desired_velk_entry(const McpHostContext& context, McpHostKind host);

// Added without an entry; unchanged when it equals the desired one as a JSON
// value (members in any order, numbers by value); updated when it is an
// object whose "args" begin with "mcp", "proxy"; else conflict.
EntryVerdict classify_velk_entry(const std::optional<Json>& existing, const Json& desired);

// Equality of JSON values as host files are compared: objects with the same
// members in any order, arrays element by element, strings byte for byte and
// numbers by value (1 equals 1.0).
bool entry_values_equal(const Json& left, const Json& right);

// The member `velk` of a server map; nothing when the map is not an object.
std::optional<Json> find_velk_entry(const Json& server_map);

}  // namespace velk::cli
