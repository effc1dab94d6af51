#pragma once

// The host session's handler of the proxy: a tools-only server whose tool
// listing and tool calls go to the platform over the upstream session and
// whose answers come back unchanged.

#include <memory>

#include "mcp/host/server_handler.hpp"
#include "mcp/upstream/upstream_session.hpp"

namespace velk::mcp {

class McpProxyHandler : public ServerHandler {
 public:
  explicit McpProxyHandler(std::shared_ptr<UpstreamSession> upstream) : upstream_(std::move(upstream)) {}

  // Only the tools capability; the implementation's identity; the
  // platform's instructions when it gave some.
  Json server_info() const override;
  runtime::Task<HandlerAnswer> list_tools(std::optional<Json> params, std::string request_key) override;
  runtime::Task<HandlerAnswer> call_tool(Json params, std::string request_key) override;
  // Sends notifications/cancelled for the request's upstream id, which the
  // upstream request's cancellation also ends.
  runtime::Task<void> request_cancelled(const std::string& request_key, std::optional<Json> reason) override;

 private:
  std::shared_ptr<UpstreamSession> upstream_;
};

}  // namespace velk::mcp
