#pragma once

// Makes one host's configuration file hold the `velk` entry.

#include "cli/mcp_hosts/mcp_host_context.hpp"
#include "cli/mcp_hosts/mcp_host_outcome.hpp"

namespace velk::cli {

// Finds the host's file, reads it, decides on its `velk` entry and writes
// the edited text in the file's own format, unless nothing changes. Every
// problem is an outcome: an undetected host, a foreign entry, a file that
// cannot be read or edited, or one that cannot be written; in each of these
// the file stays byte for byte as it was.
McpHostOutcome write_mcp_host_entry(const McpHostContext& context, McpHostKind host);

}  // namespace velk::cli
