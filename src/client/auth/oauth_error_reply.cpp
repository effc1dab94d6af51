#include "client/auth/oauth_error_reply.hpp"

#include <array>
#include <utility>

#include "base/json/json_reader.hpp"
#include "client/error/client_error.hpp"
#include "client/error/problem_reply.hpp"

namespace velk::client {
namespace {

struct OAuthCodeRow {
  OAuthErrorCode code;
  std::string_view text;
  spec::VelkErrorKind platform_kind;
};

using spec::VelkErrorKind;

constexpr std::array<OAuthCodeRow, 13> kOAuthCodeRows{{
    {OAuthErrorCode::InvalidRequest, "invalid_request", VelkErrorKind::Validation},
    {OAuthErrorCode::InvalidClient, "invalid_client", VelkErrorKind::Unauthenticated},
    {OAuthErrorCode::InvalidGrant, "invalid_grant", VelkErrorKind::InvalidToken},
    {OAuthErrorCode::UnauthorizedClient, "unauthorized_client", VelkErrorKind::Unauthenticated},
    {OAuthErrorCode::UnsupportedGrantType, "unsupported_grant_type", VelkErrorKind::UnsupportedGrantType},
    {OAuthErrorCode::UnsupportedResponseType, "unsupported_response_type", VelkErrorKind::Validation},
    {OAuthErrorCode::InvalidTarget, "invalid_target", VelkErrorKind::Validation},
    {OAuthErrorCode::AccessDenied, "access_denied", VelkErrorKind::DeviceAuthorization},
    {OAuthErrorCode::AuthorizationPending, "authorization_pending", VelkErrorKind::DeviceAuthorization},
    {OAuthErrorCode::SlowDown, "slow_down", VelkErrorKind::DeviceAuthorization},
    {OAuthErrorCode::ExpiredToken, "expired_token", VelkErrorKind::DeviceAuthorization},
    {OAuthErrorCode::ServerError, "server_error", VelkErrorKind::Internal},
    {OAuthErrorCode::TemporarilyUnavailable, "temporarily_unavailable", VelkErrorKind::AuthVerifyUnavailable},
}};

const OAuthCodeRow& oauth_code_row(OAuthErrorCode code) { return kOAuthCodeRows[static_cast<std::size_t>(code)]; }

}  // namespace

const record::Enumeration<OAuthErrorCode>& describe(record::Tag<OAuthErrorCode>) {
  static const record::Enumeration<OAuthErrorCode> spec("OAuthErrorCode", [] {
    std::vector<std::pair<OAuthErrorCode, std::string_view>> values;
    for (const auto& row : kOAuthCodeRows) values.emplace_back(row.code, row.text);
    return values;
  }());
  return spec;
}

const record::RecordSpec& describe(record::Tag<OAuthErrorResponse>) {
  using namespace velk::record;
  static const RecordSpec spec("OAuthErrorResponse", Unknown::Ignore,
                               {
                                   required<&OAuthErrorResponse::error>("error"),
                                   optional<&OAuthErrorResponse::error_description>("error_description"),
                               });
  return spec;
}

spec::VelkError velk_error_from_oauth_error(const OAuthErrorResponse& response) {
  const OAuthCodeRow& row = oauth_code_row(response.error);
  Json details = Json::object();
  details["error"] = std::string(row.text);
  return spec::VelkError(row.platform_kind,
                         response.error_description.value_or("the authorization server refused the request"),
                         std::move(details));
}

void throw_oauth_refusal(std::string_view body) {
  Json value;
  try {
    value = json::parse_json_text(body);
  } catch (const ReadError& error) {
    throw http_transport_failure(std::string("the auth response does not decode: ") + error.what());
  }
  std::optional<OAuthErrorResponse> response;
  try {
    response = record::read_from_value<OAuthErrorResponse>(value);
  } catch (const ReadError&) {
    // Not an OAuth error record: the platform's problem document instead.
  }
  if (response) throw velk_error_from_oauth_error(*response);
  throw velk_error_from_problem_json(value);
}

}  // namespace velk::client
