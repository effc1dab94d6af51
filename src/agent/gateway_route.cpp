#include "agent/gateway_route.hpp"

#include <utility>

#include "agent/agent_loop_error.hpp"
#include "base/text/utf8.hpp"
#include "drune/providers/provider_error.hpp"
#include "spec/prompt/provider_dispatch.hpp"

namespace velk::agent {

GatewayRouteClient::GatewayRouteClient(std::string deployment, std::string model, drune::ProviderName provider,
                                       std::shared_ptr<const drune::ModelCaller> caller)
    : deployment_(std::move(deployment)),
      model_(std::move(model)),
      provider_(std::move(provider)),
      caller_(std::move(caller)) {}

runtime::Task<drune::ProviderResponse> GatewayRouteClient::call(drune::ProviderRequest request) const {
  drune::ModelCallRequest call_request{std::move(request), deployment_, model_, provider_, std::chrono::seconds(600)};
  // The signal lives with the client, which the run's registry keeps.
  std::shared_ptr<runtime::CancelSignal> cancel = cancel_;
  co_return co_await caller_->call(std::move(call_request), *cancel);
}

runtime::Task<drune::ProviderStream> GatewayRouteClient::stream(drune::ProviderRequest request) const {
  static_cast<void>(request);
  throw drune::ProviderError(
      drune::ProviderError::BadRequest{"velk_gateway", "streaming is not supported on gateway routes"});
  co_return drune::ProviderStream{};
}

bool is_gateway_model_identifier(std::string_view model) {
  if (model.empty() || model.size() > 255) return false;
  std::size_t offset = 0;
  while (offset < model.size()) {
    const std::optional<text::DecodedChar> decoded = text::decode_utf8_at(model, offset);
    if (!decoded) return false;
    const char32_t c = decoded->code_point;
    if (c < 32 || (c >= 127 && c <= 159)) return false;
    offset += decoded->length;
  }
  return true;
}

std::shared_ptr<const drune::ProviderRegistry> check_gateway_route(const Agent& agent) {
  if (!agent.execution_route) return nullptr;
  const auto* gateway = std::get_if<spec::VelkGatewayRoute>(&*agent.execution_route);
  if (gateway == nullptr) return nullptr;
  if (!agent.model_caller) {
    throw invalid_argument_error(
        "execution_route",
        "agent '" + agent.id + "' routes through the Velk gateway, but no gateway caller is configured");
  }
  if (!is_gateway_model_identifier(agent.prompt->model)) {
    throw invalid_argument_error("execution_route",
                                 "agent '" + agent.id + "' has a Prompt model that is not a gateway model identifier");
  }
  auto registry = std::make_shared<drune::ProviderRegistry>();
  registry->register_client(std::make_shared<GatewayRouteClient>(
      gateway->deployment, agent.prompt->model, spec::prompt_provider_name(*agent.prompt), agent.model_caller));
  return registry;
}

}  // namespace velk::agent
