#include "mcp/jsonrpc/implementation_identity.hpp"

namespace velk::mcp {

Json implementation_identity() { return {{"name", "velk-mcp"}, {"version", VELK_VERSION}}; }

}  // namespace velk::mcp
