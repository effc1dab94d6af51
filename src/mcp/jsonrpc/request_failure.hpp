#pragma once

// How a request sent to an MCP peer can fail.

#include <string>

#include "mcp/jsonrpc/jsonrpc_message.hpp"
#include "spec/error/catalogue_failure.hpp"

namespace velk::mcp {

enum class RequestFailureKind {
  // The peer answered with a JSON-RPC error (or the transport answered the
  // request locally with one); the text is its message.
  ErrorAnswer,
  // "Transport send error: <cause>"
  TransportSend,
  // "Transport closed"
  TransportClosed,
  // "Unexpected response type"
  UnexpectedResponseType,
  // "request timeout after <limit>"
  Timeout,
};

class RequestFailure : public spec::CatalogueFailure {
 public:
  static RequestFailure error_answer(JsonRpcError error);
  static RequestFailure transport_send(std::string_view cause);
  static RequestFailure transport_closed();
  static RequestFailure unexpected_response_type();
  static RequestFailure timeout(std::string_view limit);

  RequestFailureKind kind() const noexcept { return kind_; }
  // The error of an ErrorAnswer.
  const JsonRpcError& error() const noexcept { return error_; }
  // Internal with the text.
  spec::VelkError to_velk_error() const override;

 private:
  RequestFailure(RequestFailureKind kind, std::string text, JsonRpcError error = {});
  RequestFailureKind kind_;
  JsonRpcError error_;
};

}  // namespace velk::mcp
