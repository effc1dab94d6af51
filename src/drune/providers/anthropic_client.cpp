#include "drune/providers/anthropic_client.hpp"

#include <utility>
#include <variant>

#include "base/failure/read_error.hpp"
#include "drune/providers/anthropic_stream.hpp"
#include "drune/providers/client_headers.hpp"
#include "drune/providers/provider_send.hpp"
#include "drune/providers/raw_request.hpp"
#include "drune/providers/request_body.hpp"

namespace velk::drune {
namespace {

constexpr std::string_view kAnthropicProvider = "anthropic";
constexpr std::string_view kAnthropicMessagesPath = "/v1/messages";
constexpr std::string_view kAnthropicRawPath = "/raw";

AnthropicMessagesResponse read_anthropic_reply(std::string_view text) {
  try {
    return record::read_from_text<AnthropicMessagesResponse>(text);
  } catch (const ReadError& error) {
    throw decode_error_from_json(kAnthropicProvider, error);
  }
}

}  // namespace

AnthropicClient::AnthropicClient(AnthropicClientSettings settings, ProviderClientConfig config,
                                 net::HttpClientOptions transport_options)
    : settings_(std::move(settings)),
      config_(std::move(config)),
      http_(build_provider_http_client(config_, std::move(transport_options))) {}

runtime::Task<std::string> AnthropicClient::send_messages(const AnthropicMessagesRequest& request) const {
  ProviderHeaders headers = anthropic_headers(settings_);
  std::string body = written_request_body(
      kAnthropicProvider, [&request](std::string& out) { write_anthropic_messages_request_text(request, out); });
  co_return co_await post_json_with_retry(*http_, config_, std::string(kAnthropicProvider), "POST",
                                          url(kAnthropicMessagesPath), std::move(headers), std::move(body));
}

runtime::Task<ProviderResponse> AnthropicClient::call(ProviderRequest request) const {
  switch (request.kind()) {
    case ProviderRequestKind::AnthropicMessage: {
      const std::string text = co_await send_messages(std::get<AnthropicMessagesRequest>(request));
      co_return ProviderResponse(read_anthropic_reply(text));
    }
    case ProviderRequestKind::RawV1:
      co_return co_await post_raw_request(*http_, config_, std::string(kAnthropicProvider), url(kAnthropicRawPath),
                                          anthropic_headers(settings_), std::get<RawV1>(request).body);
    default: throw variant_mismatch_error(request.kind(), kAnthropicProvider);
  }
}

runtime::Task<ProviderStream> AnthropicClient::stream(ProviderRequest request) const {
  if (request.kind() != ProviderRequestKind::AnthropicMessage) {
    throw variant_mismatch_error(request.kind(), kAnthropicProvider);
  }
  const std::string text = co_await send_messages(std::get<AnthropicMessagesRequest>(request));
  co_return ProviderStream(anthropic_stream_events(text));
}

}  // namespace velk::drune
