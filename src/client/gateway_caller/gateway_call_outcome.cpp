#include "client/gateway_caller/gateway_call_outcome.hpp"

#include "client/gateway_caller/gateway_error_mapping.hpp"
#include "drune/gateway/gateway_answer.hpp"
#include "drune/providers/provider_error.hpp"

namespace velk::client {

drune::ProviderResponse gateway_call_outcome(drune::GatewayDialect dialect, std::uint16_t status,
                                             std::string_view body) {
  if (status >= 200 && status <= 299) return drune::decode_gateway_answer(dialect, body);
  throw drune::ProviderError(map_gateway_error(dialect, status, body));
}

}  // namespace velk::client
