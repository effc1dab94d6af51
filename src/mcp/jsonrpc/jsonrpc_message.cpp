#include "mcp/jsonrpc/jsonrpc_message.hpp"

namespace velk::mcp {
namespace {

bool is_request_id(const Json& id) { return id.is_string() || id.is_number_integer(); }

}  // namespace

MessageKind message_kind(const Json& message) {
  if (!message.is_object()) return MessageKind::Invalid;
  const auto method = message.find("method");
  const auto id = message.find("id");
  if (method != message.end()) {
    if (!method->is_string()) return MessageKind::Invalid;
    if (id == message.end()) return MessageKind::Notification;
    return is_request_id(*id) ? MessageKind::Request : MessageKind::Invalid;
  }
  if (id == message.end()) return MessageKind::Invalid;
  if (message.contains("result")) return MessageKind::Result;
  const auto error = message.find("error");
  if (error != message.end() && error->is_object()) return MessageKind::Error;
  return MessageKind::Invalid;
}

Json JsonRpcError::to_json() const {
  Json error = Json::object();
  error["code"] = code;
  error["message"] = message;
  if (data) error["data"] = *data;
  return error;
}

JsonRpcError read_jsonrpc_error(const Json& error) {
  JsonRpcError read;
  if (!error.is_object()) return read;
  if (const auto code = error.find("code"); code != error.end() && code->is_number_integer()) {
    read.code = code->get<int>();
  }
  if (const auto message = error.find("message"); message != error.end() && message->is_string()) {
    read.message = message->get<std::string>();
  }
  if (const auto data = error.find("data"); data != error.end()) read.data = *data;
  return read;
}

Json jsonrpc_request(const Json& id, std::string_view method, const std::optional<Json>& params) {
  Json message = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
  if (params) message["params"] = *params;
  return message;
}

Json jsonrpc_notification(std::string_view method, const std::optional<Json>& params) {
  Json message = {{"jsonrpc", "2.0"}, {"method", method}};
  if (params) message["params"] = *params;
  return message;
}

Json jsonrpc_result(const Json& id, Json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json jsonrpc_error_answer(const Json& id, const JsonRpcError& error) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", error.to_json()}};
}

const Json* message_params(const Json& message) {
  const auto params = message.find("params");
  if (params == message.end() || !params->is_object()) return nullptr;
  return &*params;
}

}  // namespace velk::mcp
