#pragma once

// The road of a gateway-routed agent's model calls: a provider client that
// hands each request to the agent's model caller, filed under the prompt's
// own provider name so the loop dispatches to it as to any client.

#include <memory>
#include <string>

#include "agent/agent.hpp"
#include "base/runtime/cancel_signal.hpp"
#include "drune/agent/model_caller.hpp"
#include "drune/providers/provider_client.hpp"
#include "drune/providers/provider_registry.hpp"

namespace velk::agent {

// One per run; immutable once built.
class GatewayRouteClient final : public drune::ProviderClient {
 public:
  GatewayRouteClient(std::string deployment, std::string model, drune::ProviderName provider,
                     std::shared_ptr<const drune::ModelCaller> caller);

  // The caller's answer or ProviderError, unchanged; every call carries the
  // deployment, the model, the provider and a time-out of 600 seconds.
  runtime::Task<drune::ProviderResponse> call(drune::ProviderRequest request) const override;
  // Always BadRequest "velk_gateway", "streaming is not supported on gateway
  // routes".
  runtime::Task<drune::ProviderStream> stream(drune::ProviderRequest request) const override;
  drune::ProviderName name() const override { return provider_; }

 private:
  std::string deployment_;
  std::string model_;
  drune::ProviderName provider_;
  std::shared_ptr<const drune::ModelCaller> caller_;
  // Handed to every call; nothing here fires it.
  std::shared_ptr<runtime::CancelSignal> cancel_ = std::make_shared<runtime::CancelSignal>();
};

// 1 to 255 bytes, no character below 32 nor from 127 to 159.
bool is_gateway_model_identifier(std::string_view model);

// Null for an agent without route or with the native route; for a
// velk_gateway route, a new registry holding only a GatewayRouteClient under
// the prompt's provider name. Throws AgentLoopError InvalidArgument
// ("execution_route") when the agent has no model caller or its prompt's
// model is no gateway model identifier, in that order.
std::shared_ptr<const drune::ProviderRegistry> check_gateway_route(const Agent& agent);

}  // namespace velk::agent
