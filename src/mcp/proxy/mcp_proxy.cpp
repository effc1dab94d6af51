#include "mcp/proxy/mcp_proxy.hpp"

#include <memory>
#include <optional>

#include "mcp/host/host_session.hpp"
#include "mcp/http/velk_mcp_http_client.hpp"
#include "mcp/proxy/mcp_proxy_handler.hpp"
#include "mcp/upstream/upstream_session.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::mcp {

spec::VelkError McpProxyFailure::to_velk_error() const {
  return spec::VelkError(spec::VelkErrorKind::Internal, what(), Json::object());
}

std::string mcp_endpoint_url(const client::VelkClient& platform) { return platform.origin() + "/mcp"; }

runtime::Task<void> serve_mcp_proxy(client::VelkClient platform, std::chrono::milliseconds handshake_limit,
                                    int input_fd, int output_fd) {
  auto upstream = std::make_shared<UpstreamSession>(VelkMcpHttpClient(platform), mcp_endpoint_url(platform));
  try {
    co_await upstream->open(handshake_limit);
  } catch (const HandshakeFailure& failure) {
    throw McpProxyFailure("Velk MCP session failed: " + std::string(failure.what()));
  }

  McpProxyHandler handler(upstream);
  const asio::any_io_executor executor = co_await asio::this_coro::executor;
  HostSession host(handler, executor, input_fd, output_fd);
  std::optional<std::string> host_failure;
  try {
    co_await host.open();
  } catch (const HostHandshakeFailure& failure) {
    host_failure = "host MCP session failed: " + std::string(failure.what());
  }
  if (!host_failure) co_await host.serve();
  co_await upstream->close();
  if (host_failure) throw McpProxyFailure(*host_failure);
}

}  // namespace velk::mcp
