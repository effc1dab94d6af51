#include "drune/providers/provider_send.hpp"

#include "base/failure/read_error.hpp"
#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "base/text/utf8_check.hpp"
#include "drune/providers/client_settings.hpp"

namespace velk::drune {
namespace {

// "content-type: application/json" in place of any the caller gave.
void set_json_content_type(ProviderHeaders& headers) {
  std::erase_if(headers, [](const net::HttpHeader& header) { return has_header_name(header, "content-type"); });
  headers.emplace_back("content-type", "application/json");
}

}  // namespace

ProviderError map_transport_error(std::string_view provider, const net::HttpError& error) {
  using E = ProviderError;
  switch (error.kind()) {
    case net::HttpErrorKind::Connect:
    case net::HttpErrorKind::BadCertificate:
    case net::HttpErrorKind::HostNameMismatch: return E(E::Connect{std::string(provider), error.what()});
    case net::HttpErrorKind::Timeout: return E(E::Timeout{std::string(provider)});
    case net::HttpErrorKind::BodyTooLarge:
      return E(E::Upstream{std::string(provider), static_cast<std::uint16_t>(error.status()), error.what()});
    case net::HttpErrorKind::Request:
    case net::HttpErrorKind::Closed:
    case net::HttpErrorKind::BodyCut:
    case net::HttpErrorKind::NotResent:
    case net::HttpErrorKind::Protocol: break;
  }
  return E(E::Upstream{std::string(provider), 0, error.what()});
}

runtime::Task<std::string> post_json_with_retry(ProviderHttpClient& http, const ProviderClientConfig& settings,
                                                std::string provider, std::string method, std::string url,
                                                ProviderHeaders headers, std::string body,
                                                const net::RetryClock& clock) {
  set_json_content_type(headers);
  net::HttpRequest request;
  request.method = std::move(method);
  // The key goes with the request: the URL passes the check of a configured
  // base URL, so that curl never guesses a missing scheme or host.
  request.url = checked_base_url(provider, "base_url", url);
  request.headers = std::move(headers);
  request.body = std::move(body);
  request.timeout = settings.request_timeout;
  request.connect_timeout = settings.connect_timeout;
  request.max_response_bytes = settings.max_response_bytes;
  // Doubling waits with full jitter, on 408, 429 and 5xx.
  const net::RetryPolicy policy{.max_attempts = settings.max_attempts,
                                .base_delay = settings.retry_base_delay,
                                .max_delay = settings.retry_max_delay,
                                .jitter = settings.jitter,
                                .growth = 2,
                                .retried_status = net::is_retryable_status};
  net::HttpResponse response;
  try {
    response = co_await http.send_with_retry(std::move(request), policy, clock);
  } catch (const net::HttpError& error) {
    throw map_transport_error(provider, error);
  }
  std::string text = text::utf8_lossy(response.body);
  if (response.status >= 200 && response.status <= 299) co_return text;
  std::optional<std::uint64_t> retry_after_ms;
  if (const auto delay = net::retry_after_of(response, clock.now())) retry_after_ms = delay->count();
  throw ProviderError(ProviderError::Status{std::move(provider), static_cast<std::uint16_t>(response.status),
                                            std::move(text), retry_after_ms});
}

runtime::Task<GoogleGenerateContentResponse> vertex_generate_content(ProviderHttpClient& http,
                                                                     const ProviderClientConfig& settings,
                                                                     std::string provider, std::string url,
                                                                     ProviderHeaders headers,
                                                                     GoogleGenerateContentRequest request) {
  std::string body;
  try {
    write_google_generate_content_request_text(request, body);
  } catch (const WriteError& error) {
    throw decode_error_from_json(provider, error);
  } catch (const json::ValueTooDeepError& error) {
    throw decode_error_from_json(provider, error);
  }
  const std::string text = co_await post_json_with_retry(http, settings, provider, "POST", std::move(url),
                                                         std::move(headers), std::move(body));
  try {
    co_return read_gemini_response(text);
  } catch (const ReadError& error) {
    throw decode_error_from_json(provider, error);
  }
}

}  // namespace velk::drune
