#pragma once

#include <exception>

#include "mcp/jsonrpc/jsonrpc_message.hpp"

namespace velk::mcp {

// The error a host receives for a request forwarded to the platform that
// failed: the platform's own error answer unchanged; any other failure
// -32603 "Velk server request failed: <failure text>" without data.
JsonRpcError mcp_proxy_error(const std::exception& failure);

}  // namespace velk::mcp
