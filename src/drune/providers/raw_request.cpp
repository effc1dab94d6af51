#include "drune/providers/raw_request.hpp"

#include <utility>

#include "base/json/json_writer.hpp"
#include "drune/envelope/raw_json_text.hpp"
#include "drune/providers/provider_send.hpp"
#include "drune/providers/request_body.hpp"

namespace velk::drune {

runtime::Task<ProviderResponse> post_raw_request(ProviderHttpClient& http, const ProviderClientConfig& config,
                                                 std::string provider, std::string url, ProviderHeaders headers,
                                                 const Json& body) {
  std::string text = written_request_body(provider, [&body](std::string& out) { json::append_compact_json(out, body); });
  const Json reply =
      co_await provider_post_json(http, config, std::move(provider), std::move(url), std::move(headers), std::move(text));
  co_return ProviderResponse(raw_json_text_of(reply));
}

}  // namespace velk::drune
