#pragma once

// JSON-RPC 2.0 messages as MCP carries them: one JSON object each, told
// apart by their members.

#include <optional>
#include <string>
#include <string_view>

#include "base/value/json.hpp"

namespace velk::mcp {

enum class MessageKind { Request, Notification, Result, Error, Invalid };

// A request has a method and an id (number or text), a notification a method
// and no id, a result an id and "result", an error an id (null allowed) and
// an "error" object.
MessageKind message_kind(const Json& message);

// The error object of an error answer.
struct JsonRpcError {
  int code = 0;
  std::string message;
  std::optional<Json> data;
  Json to_json() const;
  friend bool operator==(const JsonRpcError&, const JsonRpcError&) = default;
};

inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kMissingClientCapability = -32021;
inline constexpr int kUnsupportedProtocolVersion = -32022;

// The error object of an error answer as received; a member of the wrong
// type reads as absent (code 0, empty message).
JsonRpcError read_jsonrpc_error(const Json& error);

Json jsonrpc_request(const Json& id, std::string_view method, const std::optional<Json>& params);
Json jsonrpc_notification(std::string_view method, const std::optional<Json>& params);
Json jsonrpc_result(const Json& id, Json result);
Json jsonrpc_error_answer(const Json& id, const JsonRpcError& error);

// The member "params" of a message when it is an object.
const Json* message_params(const Json& message);

}  // namespace velk::mcp
