#include "client/auth/oauth_client_flow.hpp"

#include <openssl/crypto.h>

#include <optional>
#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/json/json_writer.hpp"
#include "client/auth/oauth_error_reply.hpp"
#include "client/auth/oauth_form.hpp"
#include "client/auth/token_endpoint.hpp"

namespace velk::client {
namespace {

// The token reply of RFC 6749 section 5.1 as a standard client reads it:
// any token type, an optional lifetime.
struct OAuthTokenReply {
  net::SensitiveText access_token;
  std::string token_type;
  std::optional<std::uint64_t> expires_in;
  std::optional<net::SensitiveText> refresh_token;
  std::optional<std::string> scope;
};

const record::RecordSpec& describe(record::Tag<OAuthTokenReply>) {
  using namespace velk::record;
  static const RecordSpec spec("StandardTokenResponse", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   required<&OAuthTokenReply::access_token>("access_token"),
                                   required<&OAuthTokenReply::token_type>("token_type"),
                                   optional<&OAuthTokenReply::expires_in>("expires_in"),
                                   optional<&OAuthTokenReply::refresh_token>("refresh_token"),
                                   optional<&OAuthTokenReply::scope>("scope"),
                               });
  return spec;
}

// The error record of RFC 6749 section 5.2 with any error code.
struct StandardErrorRecord {
  std::string error;
  std::optional<std::string> error_description;
  std::optional<std::string> error_uri;
};

const record::RecordSpec& describe(record::Tag<StandardErrorRecord>) {
  using namespace velk::record;
  static const RecordSpec spec("StandardErrorResponse", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   required<&StandardErrorRecord::error>("error"),
                                   optional<&StandardErrorRecord::error_description>("error_description"),
                                   optional<&StandardErrorRecord::error_uri>("error_uri"),
                               });
  return spec;
}

template <class T>
std::optional<T> flow_read(std::string_view body) {
  try {
    return record::read_from_text<T>(body);
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

// The refusal of a reply whose status is not 200.
[[noreturn]] void flow_throw_refusal(std::string_view body) {
  if (body.empty()) throw http_transport_failure("server returned empty error response");
  const std::optional<StandardErrorRecord> record = flow_read<StandardErrorRecord>(body);
  if (!record) throw_oauth_refusal(body);
  Json reencoded = Json::object();
  reencoded["error"] = record->error;
  if (record->error_description) reencoded["error_description"] = *record->error_description;
  if (record->error_uri) reencoded["error_uri"] = *record->error_uri;
  throw_oauth_refusal(json::compact_json_text(reencoded));
}

bool flow_is_json_media_type(std::string_view value) {
  constexpr std::string_view kJson = "application/json";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) return false;
  }
  if (value.size() < kJson.size()) return false;
  for (std::size_t i = 0; i < kJson.size(); ++i) {
    const char c = value[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kJson[i]) return false;
  }
  return true;
}

// The reply read as T after the checks of the header comment.
template <class T>
T flow_accept(net::HttpResponse& reply) {
  if (reply.status != 200) flow_throw_refusal(reply.body);
  if (const std::optional<std::string_view> type = reply.header("content-type")) {
    if (!flow_is_json_media_type(*type)) {
      throw http_transport_failure("unexpected response Content-Type: \"" + std::string(*type) +
                                   "\", should be `application/json`");
    }
  }
  if (reply.body.empty()) throw http_transport_failure("server returned empty response body");
  std::optional<T> read = flow_read<T>(reply.body);
  if (!read) throw_oauth_refusal(reply.body);
  OPENSSL_cleanse(reply.body.data(), reply.body.size());
  return std::move(*read);
}

TokenResponse token_reply_from_oauth(OAuthTokenReply reply) {
  TokenResponse response;
  response.access_token = std::move(reply.access_token);
  response.token_type = AccessTokenType::Bearer;
  response.expires_in = reply.expires_in.value_or(0);
  response.refresh_token = std::move(reply.refresh_token);
  return response;
}

runtime::Task<TokenResponse> flow_token_request(const OAuthClient& client, OAuthForm form) {
  std::string body = form.take();
  net::HttpResponse reply = co_await send_oauth_request(client, kTokenEndpointPath, std::move(body));
  co_return token_reply_from_oauth(flow_accept<OAuthTokenReply>(reply));
}

}  // namespace

runtime::Task<TokenResponse> request_refresh_grant(const OAuthClient& client, std::string_view refresh_token) {
  OAuthForm form;
  form.add("grant_type", "refresh_token");
  form.add("refresh_token", refresh_token);
  form.add("client_id", kOAuthClientId);
  co_return co_await flow_token_request(client, std::move(form));
}

runtime::Task<DeviceAuthorization> request_device_authorization(const OAuthClient& client, std::string_view tenant) {
  OAuthForm form;
  form.add("client_id", kOAuthClientId);
  form.add("tenant", tenant);
  std::string body = form.take();
  net::HttpResponse reply = co_await send_oauth_request(client, kDeviceAuthorizationPath, std::move(body));
  co_return flow_accept<DeviceAuthorization>(reply);
}

runtime::Task<net::HttpResponse> send_device_token_poll(const OAuthClient& client, std::string_view device_code) {
  OAuthForm form;
  form.add("grant_type", "urn:ietf:params:oauth:grant-type:device_code");
  form.add("device_code", device_code);
  form.add("client_id", kOAuthClientId);
  std::string body = form.take();
  co_return co_await send_oauth_request(client, kTokenEndpointPath, std::move(body));
}

TokenResponse read_device_token_reply(net::HttpResponse& reply) {
  return token_reply_from_oauth(flow_accept<OAuthTokenReply>(reply));
}

}  // namespace velk::client
