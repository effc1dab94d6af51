#pragma once

// The failures of the MCP client's HTTP operations, and the HTTP status
// read back out of them.

#include <optional>
#include <string>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::mcp {

enum class TransportFailureKind {
  // The platform request step stopped before sending: no token, or a header
  // value refused. The cause is a platform error; the text its display text.
  Platform,
  // The HTTP client failed (connection refused, cut, timed out), or a reply
  // status was reported as a failure; then it carries that status.
  HttpClient,
  // A reply the transport cannot use: "HTTP <code> <reason>: <body>" for a
  // post refused with another status than 2xx.
  UnexpectedResponse,
  // The server answered 404 to a request that carried the session id.
  SessionExpired,
  // A 401 carrying a "www-authenticate" challenge.
  AuthorizationRequired,
};

class TransportFailure : public spec::CatalogueFailure {
 public:
  TransportFailure(TransportFailureKind kind, std::string text, std::optional<int> status = std::nullopt);
  static TransportFailure platform(const spec::VelkError& cause);

  TransportFailureKind kind() const noexcept { return kind_; }
  // The reply status an HttpClient failure carries.
  std::optional<int> carried_status() const noexcept { return status_; }
  const spec::VelkError* cause() const noexcept { return cause_ ? &*cause_ : nullptr; }
  // Platform: the cause; any other kind: Internal with the text.
  spec::VelkError to_velk_error() const override;

 private:
  TransportFailureKind kind_;
  std::optional<int> status_;
  std::optional<spec::VelkError> cause_;
};

// The HTTP status of a failure, 100 to 999, or none: an HttpClient failure's
// carried status; for an UnexpectedResponse, the first word after a leading
// "HTTP " read as an unsigned 16-bit decimal (one leading "+" allowed); none
// for every other kind.
std::optional<int> mcp_error_http_status(const TransportFailure& failure);

}  // namespace velk::mcp
