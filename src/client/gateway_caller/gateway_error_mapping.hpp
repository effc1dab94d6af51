#pragma once

// A failed answer of the platform's model gateway (any status outside 200 to
// 299) as the provider failure it stands for. The gateway reports failures
// in the error envelope of the request's dialect and may place one of the
// platform's own error codes in it; otherwise the HTTP status decides the
// code, as for a provider's own HTTP failure.

#include <cstdint>
#include <string>
#include <string_view>

#include "drune/gateway/gateway_dialect.hpp"
#include "drune/providers/provider_error.hpp"

namespace velk::client {

// The problem of one failed gateway answer. The envelope read is the
// dialect's: OpenAI's for OpenAiChat, OpenAiResponses and KuvSystemOne (code
// candidate `error.code`, field `error.param`), Anthropic's (candidate
// `error.code`, no field), Google's (candidate: `reason` of the first
// `error.details` element, no field). A body that is not exactly one such
// envelope has neither.
//  - A candidate that is exactly one of the platform's code strings is the
//    code; when the catalogue builds an error for it, the message is the
//    code's title and the remediation its remediation text.
//  - Otherwise the code comes from the status (401 and 403
//    DRUNE_PROVIDERS_401_AUTH, 408 ..._408_TIMEOUT, 429 ..._429_RATE_LIMIT,
//    500 to 599 ..._5XX_UPSTREAM, any other ..._400_BAD_REQUEST).
//  - The message is otherwise "Velk gateway answered HTTP <status>" and the
//    remediation provider_failure_remediation().
// The field is the envelope's wherever the code comes from. Nothing else of
// the envelope or the body is kept. Never fails.
drune::RemoteProblem map_gateway_error(drune::GatewayDialect dialect, std::uint16_t status, std::string_view body);

// The catalogue's remediation of VELK_AGENT_502_PROVIDER ("Inspect the
// provider backend and retry once it is healthy.").
std::string provider_failure_remediation();

}  // namespace velk::client
