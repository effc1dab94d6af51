#include "mcp/jsonrpc/request_failure.hpp"

#include "spec/error/velk_error.hpp"

namespace velk::mcp {

RequestFailure::RequestFailure(RequestFailureKind kind, std::string text, JsonRpcError error)
    : spec::CatalogueFailure(std::move(text)), kind_(kind), error_(std::move(error)) {}

RequestFailure RequestFailure::error_answer(JsonRpcError error) {
  std::string text = error.message;
  return RequestFailure(RequestFailureKind::ErrorAnswer, std::move(text), std::move(error));
}

RequestFailure RequestFailure::transport_send(std::string_view cause) {
  return RequestFailure(RequestFailureKind::TransportSend, "Transport send error: " + std::string(cause));
}

RequestFailure RequestFailure::transport_closed() {
  return RequestFailure(RequestFailureKind::TransportClosed, "Transport closed");
}

RequestFailure RequestFailure::unexpected_response_type() {
  return RequestFailure(RequestFailureKind::UnexpectedResponseType, "Unexpected response type");
}

RequestFailure RequestFailure::timeout(std::string_view limit) {
  return RequestFailure(RequestFailureKind::Timeout, "request timeout after " + std::string(limit));
}

spec::VelkError RequestFailure::to_velk_error() const {
  return spec::VelkError(spec::VelkErrorKind::Internal, what(), Json::object());
}

}  // namespace velk::mcp
