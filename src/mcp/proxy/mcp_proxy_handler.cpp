#include "mcp/proxy/mcp_proxy_handler.hpp"

#include "mcp/jsonrpc/implementation_identity.hpp"
#include "mcp/jsonrpc/protocol_versions.hpp"
#include "mcp/jsonrpc/request_failure.hpp"
#include "mcp/proxy/mcp_proxy_error.hpp"

namespace velk::mcp {
namespace {

runtime::Task<void> nothing_to_send() { co_return; }

bool is_list_page(const Json& result) {
  return result.is_object() && result.contains("tools") && result["tools"].is_array();
}

bool is_call_answer(const Json& result) {
  if (!result.is_object()) return false;
  return result.contains("content") || result.contains("task") ||
         result.value("resultType", Json()) == "input_required";
}

}  // namespace

Json McpProxyHandler::server_info() const {
  Json info = {{"capabilities", {{"tools", Json::object()}}},
               {"serverInfo", implementation_identity()},
               {"protocolVersion", kFallbackProtocolVersion}};
  if (const auto& instructions = upstream_->server_description().instructions) info["instructions"] = *instructions;
  return info;
}

runtime::Task<HandlerAnswer> McpProxyHandler::list_tools(std::optional<Json> params, std::string request_key) {
  try {
    std::string method = "tools/list";
    const Json page = co_await upstream_->request(std::move(method), std::move(params), std::move(request_key));
    if (!is_list_page(page)) throw RequestFailure::unexpected_response_type();
    co_return page;
  } catch (const spec::CatalogueFailure& failure) {
    co_return mcp_proxy_error(failure);
  }
}

runtime::Task<HandlerAnswer> McpProxyHandler::call_tool(Json params, std::string request_key) {
  try {
    std::string method = "tools/call";
    const Json answer = co_await upstream_->request(std::move(method), std::move(params), std::move(request_key));
    if (!is_call_answer(answer)) throw RequestFailure::unexpected_response_type();
    co_return answer;
  } catch (const spec::CatalogueFailure& failure) {
    co_return mcp_proxy_error(failure);
  }
}

runtime::Task<void> McpProxyHandler::request_cancelled(const std::string& request_key, std::optional<Json> reason) {
  const std::optional<Json> upstream_id = upstream_->upstream_request_id(request_key);
  if (!upstream_id) return nothing_to_send();
  Json params = {{"requestId", *upstream_id}};
  if (reason) params["reason"] = *reason;
  return upstream_->notify("notifications/cancelled", std::move(params));
}

}  // namespace velk::mcp
