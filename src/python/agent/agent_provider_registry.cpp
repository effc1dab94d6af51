#include "python/agent/agent_provider_registry.hpp"

#include <memory>
#include <utility>

#include "drune/providers/anthropic_client.hpp"
#include "drune/providers/client_settings.hpp"
#include "drune/providers/kuv_client.hpp"
#include "drune/providers/openai_client.hpp"
#include "drune/providers/provider_error.hpp"
#include "python/agent/agent_argument_errors.hpp"
#include "spec/prompt/provider_dispatch.hpp"

namespace velk::python {
namespace {

drune::ProviderError agent_registry_refusal(std::string provider, std::string detail) {
  return drune::ProviderError(drune::ProviderError::Auth{std::move(provider), std::move(detail)});
}

// The settings of the key, or of the environment, then the base URL.
template <class Settings>
Settings agent_registry_settings(std::string_view provider, const std::string& base_url,
                                 const std::optional<net::SensitiveText>& api_key) {
  Settings settings = api_key ? Settings::with_api_key(api_key->view()) : Settings::from_env();
  settings.base_url = drune::checked_provider_base_url(provider, base_url);
  return settings;
}

drune::ProviderClientHandle agent_registry_client(const drune::ProviderName& provider, const std::string& base_url,
                                                  const std::optional<net::SensitiveText>& api_key) {
  using Kind = drune::ProviderName::Kind;
  switch (provider.kind) {
    case Kind::OpenAi:
      return std::make_shared<drune::OpenAiClient>(
          agent_registry_settings<drune::OpenAiClientSettings>("openai", base_url, api_key));
    case Kind::Anthropic:
      return std::make_shared<drune::AnthropicClient>(
          agent_registry_settings<drune::AnthropicClientSettings>("anthropic", base_url, api_key));
    case Kind::Kuv:
      return std::make_shared<drune::KuvClient>(
          agent_registry_settings<drune::KuvClientSettings>("kuv", base_url, api_key));
    case Kind::Google:
    case Kind::Vertex:
      throw agent_registry_refusal("google",
                                   "route Google and Vertex models through an OpenAI-compatible gateway (use "
                                   "ProviderName::OpenAi with provider_base_url pointing at the gateway)");
    case Kind::Custom:
      break;
  }
  throw agent_registry_refusal(provider.custom_name, "custom providers do not support provider_base_url overrides");
}

}  // namespace

drune::ProviderRegistryHandle agent_base_url_registry(const spec::PromptSpec& prompt, const std::string& base_url,
                                                      const std::optional<net::SensitiveText>& api_key) {
  try {
    drune::ProviderRegistry registry;
    registry.register_client(agent_registry_client(spec::prompt_provider_name(prompt), base_url, api_key));
    return std::make_shared<const drune::ProviderRegistry>(std::move(registry));
  } catch (const drune::ProviderError& failure) {
    throw agent_provider_setup_error(failure);
  }
}

}  // namespace velk::python
