#pragma once

// The refusals of the platform's OAuth endpoints: OAuth 2.0 error records
// (RFC 6749 section 5.2 with the device-flow codes of RFC 8628 and
// invalid_target of RFC 8707), or else the platform's problem document.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/record/record.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

enum class OAuthErrorCode : std::uint8_t {
  InvalidRequest,
  InvalidClient,
  InvalidGrant,
  UnauthorizedClient,
  UnsupportedGrantType,
  UnsupportedResponseType,
  InvalidTarget,
  AccessDenied,
  AuthorizationPending,
  SlowDown,
  ExpiredToken,
  ServerError,
  TemporarilyUnavailable,
};

const record::Enumeration<OAuthErrorCode>& describe(record::Tag<OAuthErrorCode>);

// Read from an object (only these two members; others are ignored) or from
// the array [error, error_description?].
struct OAuthErrorResponse {
  OAuthErrorCode error = OAuthErrorCode::InvalidRequest;
  std::optional<std::string> error_description;
};

const record::RecordSpec& describe(record::Tag<OAuthErrorResponse>);

// The platform error of an OAuth error record: the code's platform code, the
// description (or "the authorization server refused the request") as
// message, and details {"error": <wire text>}.
spec::VelkError velk_error_from_oauth_error(const OAuthErrorResponse& response);

// The failure a refusal body stands for, thrown: ClientError Transport
// "http" ("the auth response does not decode: ...") when the body is not
// one JSON value; the platform error of an OAuth error record; otherwise the
// platform error of the value read as a problem document.
[[noreturn]] void throw_oauth_refusal(std::string_view body);

}  // namespace velk::client
