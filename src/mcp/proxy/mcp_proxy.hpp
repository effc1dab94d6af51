#pragma once

// The proxy's run: the upstream session to the platform's MCP endpoint,
// then the host session over a pair of file descriptors, served until the
// host ends it, then the upstream session closed.

#include <chrono>
#include <string>

#include "base/runtime/task.hpp"
#include "client/velk_client.hpp"
#include "spec/error/catalogue_failure.hpp"

namespace velk::mcp {

// The proxy could not start; the text is the detail the command reports.
class McpProxyFailure : public spec::CatalogueFailure {
 public:
  explicit McpProxyFailure(std::string detail) : spec::CatalogueFailure(std::move(detail)) {}
  spec::VelkError to_velk_error() const override;
};

// The endpoint: the client's origin followed by "/mcp".
std::string mcp_endpoint_url(const client::VelkClient& platform);

// Opens the upstream session within `handshake_limit` ("Velk MCP session
// failed: <cause>" otherwise) before reading the input at all, then the host
// session ("host MCP session failed: <cause>"), serves the host until its
// input ends and closes the upstream session. Throws McpProxyFailure; once
// the host session is open nothing fails.
runtime::Task<void> serve_mcp_proxy(client::VelkClient platform, std::chrono::milliseconds handshake_limit,
                                    int input_fd, int output_fd);

}  // namespace velk::mcp
