#include "drune/google_auth/token_requests.hpp"

#include "base/failure/read_error.hpp"
#include "base/text/utf8_check.hpp"
#include "drune/google_auth/jwt_assertion.hpp"
#include "drune/google_auth/token_json.hpp"
#include "drune/google_auth/token_uri.hpp"
#include "drune/providers/provider_error.hpp"
#include "drune/providers/provider_send.hpp"
#include "net/http/http_error.hpp"

namespace velk::drune {
namespace {

inline constexpr std::string_view kJwtBearerGrantType = "urn:ietf:params:oauth:grant-type:jwt-bearer";

// The form-urlencoded serialisation of one text: ASCII letters and digits,
// "*", "-", "." and "_" unchanged, a space as "+", every other byte as "%XX".
void append_token_form_encoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                      c == '-' || c == '.' || c == '_';
    if (kept) {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
}

net::HttpRequest token_grant_request(std::string_view token_uri, const std::string& assertion) {
  net::HttpRequest request;
  request.method = "POST";
  request.url = std::string(token_uri);
  request.headers.emplace_back("content-type", "application/x-www-form-urlencoded");
  std::string body = "grant_type=";
  append_token_form_encoded(body, kJwtBearerGrantType);
  body += "&assertion=";
  append_token_form_encoded(body, assertion);
  request.body = std::move(body);
  return request;
}

}  // namespace

net::HttpClient& GoogleAuthHttpClient::transport() {
  try {
    return transport_.get();
  } catch (const net::HttpError& error) {
    throw ProviderError(ProviderError::Decode{"google", error.what()});
  }
}

runtime::Task<net::HttpResponse> GoogleAuthHttpClient::send(net::HttpRequest request) {
  net::HttpClient& client = transport();
  try {
    co_return co_await client.send(std::move(request));
  } catch (const net::HttpError& error) {
    throw map_transport_error("google", error);
  }
}

AccessToken read_token_response(net::HttpResponse& response) {
  std::string text = text::utf8_lossy(response.body);
  wipe_text(response.body);
  if (response.status < 200 || response.status > 299) {
    throw ProviderError(
        ProviderError::Status{"google", static_cast<std::uint16_t>(response.status), std::move(text), std::nullopt});
  }
  TokenJson reply;
  try {
    reply = read_token_json(text);
  } catch (const ReadError& error) {
    wipe_text(text);
    throw decode_error_from_json("google", error);
  }
  wipe_text(text);
  if (!reply.access_token) throw ProviderError(ProviderError::Decode{"google", "token response missing access_token"});
  return AccessToken{net::SensitiveText(*reply.access_token), reply.expires_in.value_or(kDefaultTokenLifetimeSecs)};
}

runtime::Task<AccessToken> token_from_adc_json(std::string_view document, GoogleAuthHttpClient& http) {
  TokenJson credential;
  try {
    credential = read_token_json(document);
  } catch (const ReadError& error) {
    throw decode_error_from_json("google", error);
  }
  if (credential.access_token) {
    co_return AccessToken{net::SensitiveText(*credential.access_token),
                          credential.expires_in.value_or(kDefaultTokenLifetimeSecs)};
  }
  if (!credential.token_uri) throw auth_error("google", "ADC JSON did not contain access_token or token_uri");
  validate_token_uri(*credential.token_uri);
  if (!credential.client_email) throw auth_error("google", "ADC JSON service account must include client_email");
  if (!credential.private_key) throw auth_error("google", "ADC JSON service account must include private_key");
  std::string assertion = sign_jwt_assertion(*credential.client_email, *credential.token_uri, *credential.private_key,
                                             std::chrono::system_clock::now());
  net::HttpRequest request = token_grant_request(*credential.token_uri, assertion);
  wipe_text(assertion);
  net::HttpResponse response = co_await http.send(std::move(request));
  co_return read_token_response(response);
}

runtime::Task<AccessToken> fetch_metadata_token(std::string base_url, GoogleAuthHttpClient& http) {
  net::HttpRequest request;
  request.method = "GET";
  request.url = std::move(base_url);
  request.url += kMetadataTokenPath;
  request.headers.emplace_back("metadata-flavor", "Google");
  net::HttpResponse response = co_await http.send(std::move(request));
  co_return read_token_response(response);
}

}  // namespace velk::drune
