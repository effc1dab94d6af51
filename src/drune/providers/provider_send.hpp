#pragma once

// The one send routine of every provider client: a JSON body by POST, the
// whole reply read under a size limit, a few statuses retried with capped
// exponential back-off (or the server's Retry-After), and the reply text of a
// 2xx reply or a ProviderError.

#include <string>

#include "base/runtime/task.hpp"
#include "drune/google/generate_content_request.hpp"
#include "drune/google/generate_content_response.hpp"
#include "drune/providers/client_headers.hpp"
#include "drune/providers/provider_error.hpp"
#include "drune/providers/provider_http_client.hpp"
#include "net/http/http_error.hpp"
#include "net/http/retry.hpp"

namespace velk::drune {

// Sends the body with the headers ("content-type" set to "application/json",
// replacing the caller's) and gives the reply text of a 2xx reply, every
// invalid UTF-8 sequence replaced by U+FFFD. 408, 429 and statuses from 500
// are sent again while attempts are left (net::send_with_retry). Throws
// ProviderError, naming `provider`:
//  - Auth, before anything is sent: the URL fails the base URL check
//    (checked_base_url, labelled "base_url": no scheme or host, or plain
//    HTTP to another machine);
//  - Status: the final reply is not 2xx (its text, and its Retry-After in
//    milliseconds);
//  - Upstream: the reply body is over `max_response_bytes` (the reply's
//    status, "response body exceeded <limit> bytes"), or the transport
//    failed otherwise (status 0, the transport's text);
//  - Connect, Timeout: no connection; the request time-out.
// Transport failures are never retried. Runs in the caller's task; dropping
// it abandons the exchange or the back-off sleep.
runtime::Task<std::string> post_json_with_retry(ProviderHttpClient& http, const ProviderClientConfig& settings,
                                                std::string provider, std::string method, std::string url,
                                                ProviderHeaders headers, std::string body,
                                                const net::RetryClock& clock = net::system_retry_clock());

// One generateContent exchange of the Gemini and Vertex AI clients: the
// request written as compact JSON (a writing failure gives Decode and sends
// nothing), sent by POST, the reply read as one Gemini reply record (Decode
// when it is not).
runtime::Task<GoogleGenerateContentResponse> vertex_generate_content(ProviderHttpClient& http,
                                                                     const ProviderClientConfig& settings,
                                                                     std::string provider, std::string url,
                                                                     ProviderHeaders headers,
                                                                     GoogleGenerateContentRequest request);

// The provider failure of a transport failure: Connect for connecting (the
// connect time-out and TLS handshakes included), Timeout for the request
// time-out, Upstream otherwise (a reply too large keeps its status; status 0
// for the rest).
ProviderError map_transport_error(std::string_view provider, const net::HttpError& error);

}  // namespace velk::drune
