#include "drune/providers/kuv_client.hpp"

#include <openssl/crypto.h>

#include "base/failure/read_error.hpp"
#include "drune/providers/provider_send.hpp"
#include "drune/providers/request_body.hpp"

namespace velk::drune {
namespace {

constexpr std::string_view kKuvProvider = "kuv";

ProviderStream refused_kuv_stream() {
  throw ProviderError(ProviderError::BadRequest{std::string(kKuvProvider), "kuv does not stream"});
}

// "authorization: Bearer <key>", sensitive; the key is checked as part of
// the value.
ProviderHeaders kuv_headers(const net::SensitiveText& api_key) {
  std::string value = "Bearer ";
  value.append(api_key.view());
  const bool valid = is_valid_header_value(value);
  ProviderHeaders headers;
  if (valid) headers.emplace_back("authorization", value, true);
  OPENSSL_cleanse(value.data(), value.size());
  if (!valid) throw header_value_error(kKuvProvider);
  return headers;
}

}  // namespace

KuvClient::KuvClient(KuvClientSettings settings, ProviderClientConfig config, net::HttpClientOptions transport)
    : settings_(std::move(settings)),
      config_(std::move(config)),
      http_(build_provider_http_client(config_, std::move(transport))) {}

std::string KuvClient::url() const {
  std::string_view base = settings_.base_url;
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) + "/v1/systemone";
}

runtime::Task<ProviderResponse> KuvClient::call(ProviderRequest request) const {
  auto* judging = std::get_if<KuvRequest>(&request);
  if (judging == nullptr) {
    throw variant_mismatch_error(request.kind(), kKuvProvider);
  }
  std::string url = this->url();
  ProviderHeaders headers = kuv_headers(settings_.api_key);
  std::string body =
      written_request_body(kKuvProvider, [judging](std::string& out) { write_kuv_request_text(*judging, out); });
  const std::string text = co_await post_json_with_retry(*http_, config_, std::string(kKuvProvider), "POST",
                                                         std::move(url), std::move(headers), std::move(body));
  try {
    co_return record::read_from_text<KuvResponse>(text);
  } catch (const ReadError& error) {
    throw decode_error_from_json(kKuvProvider, error);
  }
}

runtime::Task<ProviderStream> KuvClient::stream(ProviderRequest /*request*/) const { co_return refused_kuv_stream(); }

}  // namespace velk::drune
