#pragma once

// The raw pass-through of the provider clients: a body no typed record
// holds, posted to the client's "/raw" path.

#include <string>

#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "drune/envelope/provider_response.hpp"
#include "drune/providers/client_headers.hpp"
#include "drune/providers/provider_http_client.hpp"

namespace velk::drune {

// Writes the body as compact JSON (members in their held order; Decode for
// the provider when it cannot be written, before anything is sent), posts
// it with post_json_with_retry and gives the reply, which may be any one
// JSON value, as the raw answer: the reply's own text without the white
// space around it, so that its digits and spacing stay as sent. A reply
// that is not one JSON value gives Decode with the reader's text and
// position.
runtime::Task<ProviderResponse> post_raw_request(ProviderHttpClient& http, const ProviderClientConfig& config,
                                                 std::string provider, std::string url, ProviderHeaders headers,
                                                 const Json& body);

}  // namespace velk::drune
