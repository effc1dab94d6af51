#pragma once

// What one answer of the platform's model gateway makes of a gateway call,
// once its whole body has been read.

#include <cstdint>
#include <string_view>

#include "drune/envelope/provider_response.hpp"
#include "drune/gateway/gateway_dialect.hpp"

namespace velk::client {

// A status from 200 to 299: the body decoded as the dialect's native answer
// (drune::decode_gateway_answer, which throws ProviderError Decode). Any
// other status, 401 included: throws ProviderError holding the problem that
// map_gateway_error makes of the dialect, the status and the body.
drune::ProviderResponse gateway_call_outcome(drune::GatewayDialect dialect, std::uint16_t status,
                                             std::string_view body);

}  // namespace velk::client
