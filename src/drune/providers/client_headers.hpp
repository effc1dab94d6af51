#pragma once

// The header sets of the provider clients. Key values are marked sensitive:
// they never reach a log or a message, and are zeroed when released. None of
// these sets "content-type"; the send adds it.

#include <string_view>
#include <vector>

#include "drune/providers/client_settings.hpp"
#include "net/http/http_request.hpp"

namespace velk::drune {

using ProviderHeaders = std::vector<net::HttpHeader>;

// A value a header can hold: no byte 0x00 to 0x08, 0x0A to 0x1F or 0x7F;
// horizontal tab, visible ASCII and bytes from 0x80 are accepted.
bool is_valid_header_value(std::string_view value) noexcept;

// Whether the header has the name, compared without case (`lower_name` in
// lower case).
bool has_header_name(const net::HttpHeader& header, std::string_view lower_name) noexcept;

// "authorization" "Bearer <key>", then "openai-organization" and
// "openai-project" when the settings have them. A value a header cannot hold
// fails the whole set with Decode "openai", "failed to parse header value".
ProviderHeaders openai_headers(const OpenAiClientSettings& settings);
// "x-api-key", "anthropic-version", then "anthropic-beta" when there is one;
// failures name "anthropic".
ProviderHeaders anthropic_headers(const AnthropicClientSettings& settings);
// "x-goog-api-key"; failures name "google".
ProviderHeaders gemini_auth_headers(const net::SensitiveText& api_key);

}  // namespace velk::drune
