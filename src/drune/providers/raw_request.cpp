#include "drune/providers/raw_request.hpp"

#include <utility>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "drune/envelope/raw_json_text.hpp"
#include "drune/providers/provider_send.hpp"
#include "drune/providers/request_body.hpp"

namespace velk::drune {
namespace {

constexpr std::string_view kJsonWhiteSpace = " \t\n\r";

// The reply's one JSON value of any shape, as its own text.
RawJsonText raw_reply_text(std::string_view provider, std::string_view text) {
  try {
    json::parse_json_text(text);
  } catch (const ReadError& error) {
    throw decode_error_from_json(provider, error);
  }
  const std::size_t first = text.find_first_not_of(kJsonWhiteSpace);
  const std::size_t last = text.find_last_not_of(kJsonWhiteSpace);
  return RawJsonText{std::string(text.substr(first, last - first + 1))};
}

}  // namespace

runtime::Task<ProviderResponse> post_raw_request(ProviderHttpClient& http, const ProviderClientConfig& config,
                                                 std::string provider, std::string url, ProviderHeaders headers,
                                                 const Json& body) {
  std::string text =
      written_request_body(provider, [&body](std::string& out) { json::append_compact_json(out, body); });
  const std::string reply = co_await post_json_with_retry(http, config, provider, "POST", std::move(url),
                                                          std::move(headers), std::move(text));
  co_return ProviderResponse(raw_reply_text(provider, reply));
}

}  // namespace velk::drune
