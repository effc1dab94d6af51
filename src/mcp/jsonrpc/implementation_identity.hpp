#pragma once

#include "base/value/json.hpp"

namespace velk::mcp {

// {"name": "velk-mcp", "version": <the project's version>}: who this MCP
// implementation is, to the platform and to hosts.
Json implementation_identity();

}  // namespace velk::mcp
