#include "python/agent/agent_provider_registry.hpp"

#include <array>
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

using Kind = drune::ProviderName::Kind;

// The built-in providers: a prompt the agent is given later may name any of
// them.
constexpr std::array<Kind, 5> kBuiltInProviders{Kind::OpenAi, Kind::Anthropic, Kind::Kuv, Kind::Google, Kind::Vertex};

drune::ProviderError agent_registry_refusal(std::string provider, std::string detail) {
  return drune::ProviderError(drune::ProviderError::Auth{std::move(provider), std::move(detail)});
}

// Stands in the registry for a provider whose client could not be built for
// the base URL: each call fails with the reason, as building the agent with
// a prompt of that provider would have.
class RefusedProvider final : public drune::ProviderClient {
 public:
  RefusedProvider(drune::ProviderName name, drune::ProviderError reason)
      : name_(std::move(name)), reason_(std::move(reason)) {}

  runtime::Task<drune::ProviderResponse> call(drune::ProviderRequest) const override {
    co_return refuse<drune::ProviderResponse>();
  }
  runtime::Task<drune::ProviderStream> stream(drune::ProviderRequest) const override {
    co_return refuse<drune::ProviderStream>();
  }
  drune::ProviderName name() const override { return name_; }

 private:
  template <class Answer>
  Answer refuse() const {
    throw reason_;
  }

  drune::ProviderName name_;
  drune::ProviderError reason_;
};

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
    case Kind::Custom: break;
  }
  throw agent_registry_refusal(provider.custom_name, "custom providers do not support provider_base_url overrides");
}

// The client of another built-in provider than the prompt's, or the reason
// it has none.
drune::ProviderClientHandle client_or_refusal(Kind kind, const std::string& base_url,
                                              const std::optional<net::SensitiveText>& api_key) {
  const drune::ProviderName provider{kind, {}};
  try {
    return agent_registry_client(provider, base_url, api_key);
  } catch (const drune::ProviderError& reason) {
    return std::make_shared<RefusedProvider>(provider, reason);
  }
}

}  // namespace

drune::ProviderRegistryHandle agent_base_url_registry(const spec::PromptSpec& prompt, const std::string& base_url,
                                                      const std::optional<net::SensitiveText>& api_key) {
  const drune::ProviderName named = spec::prompt_provider_name(prompt);
  drune::ProviderRegistry registry;
  try {
    registry.register_client(agent_registry_client(named, base_url, api_key));
  } catch (const drune::ProviderError& failure) {
    throw agent_provider_setup_error(failure);
  }
  for (const Kind kind : kBuiltInProviders) {
    if (kind != named.kind) registry.register_client(client_or_refusal(kind, base_url, api_key));
  }
  return std::make_shared<const drune::ProviderRegistry>(std::move(registry));
}

}  // namespace velk::python
