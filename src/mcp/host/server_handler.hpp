#pragma once

// What an MCP server session over standard input and output asks of the
// server it serves; every other method gets the session's default answer.

#include <optional>
#include <string>
#include <variant>

#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "mcp/jsonrpc/jsonrpc_message.hpp"

namespace velk::mcp {

// A result, or the error object the host receives instead.
using HandlerAnswer = std::variant<Json, JsonRpcError>;

class ServerHandler {
 public:
  virtual ~ServerHandler() = default;
  // capabilities, serverInfo, protocolVersion and, when there are some,
  // instructions.
  virtual Json server_info() const = 0;
  // `request_key` names the host's request (its id as compact JSON) for
  // request_cancelled.
  virtual runtime::Task<HandlerAnswer> list_tools(std::optional<Json> params, std::string request_key) = 0;
  virtual runtime::Task<HandlerAnswer> call_tool(Json params, std::string request_key) = 0;
  // The host cancelled the request named `request_key`, still in flight;
  // called before its task is cancelled. The task returned runs on after.
  virtual runtime::Task<void> request_cancelled(const std::string& request_key, std::optional<Json> reason) = 0;
};

}  // namespace velk::mcp
