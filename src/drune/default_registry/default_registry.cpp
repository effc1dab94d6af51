#include "drune/default_registry/default_registry.hpp"

#include <memory>
#include <mutex>
#include <shared_mutex>

#include "drune/providers/anthropic_client.hpp"
#include "drune/providers/google_client.hpp"
#include "drune/providers/kuv_client.hpp"
#include "drune/providers/openai_client.hpp"
#include "drune/providers/provider_error.hpp"
#include "drune/vertex/vertex_client.hpp"

namespace velk::drune {
namespace {

// The one slot of the process: filled once by the first reader, replaced as
// a whole by each refresh. The lock is held only to copy or swap the handle.
struct DefaultRegistrySlot {
  std::once_flag filled;
  std::shared_mutex lock;
  ProviderRegistryHandle registry;
};

DefaultRegistrySlot& default_registry_slot() {
  static DefaultRegistrySlot slot;
  return slot;
}

// Adds the client built from its settings' reading of the environment; a
// client whose settings or HTTP client cannot be built is left out without
// a report.
template <class Client, class Settings>
void register_client_from_env(ProviderRegistry& registry) {
  try {
    registry.register_client(std::make_shared<Client>(Settings::from_env()));
  } catch (const ProviderError&) {
  }
}

// The Vertex AI client, with the token source of its credential.
void register_vertex_client_from_env(ProviderRegistry& registry) {
  try {
    VertexClientSettings settings = VertexClientSettings::from_env();
    std::unique_ptr<GoogleTokenSource> tokens = new_google_token_source(settings.credential);
    registry.register_client(std::make_shared<VertexClient>(std::move(settings), std::move(tokens)));
  } catch (const ProviderError&) {
  }
}

ProviderRegistryHandle built_default_registry() {
  return std::make_shared<const ProviderRegistry>(build_default_registry());
}

}  // namespace

ProviderRegistry build_default_registry() {
  ProviderRegistry registry;
  registry.register_client(std::make_shared<MockProvider>(ProviderName::custom("mock")));
  register_client_from_env<OpenAiClient, OpenAiClientSettings>(registry);
  register_client_from_env<AnthropicClient, AnthropicClientSettings>(registry);
  register_client_from_env<GoogleClient, GeminiClientSettings>(registry);
  register_vertex_client_from_env(registry);
  register_client_from_env<KuvClient, KuvClientSettings>(registry);
  return registry;
}

ProviderRegistryHandle default_provider_registry() {
  DefaultRegistrySlot& slot = default_registry_slot();
  std::call_once(slot.filled, [&slot] { slot.registry = built_default_registry(); });
  const std::shared_lock read(slot.lock);
  return slot.registry;
}

void refresh_default_provider_registry() {
  DefaultRegistrySlot& slot = default_registry_slot();
  ProviderRegistryHandle fresh = built_default_registry();
  std::call_once(slot.filled, [&slot, &fresh] { slot.registry = fresh; });
  ProviderRegistryHandle old;
  {
    const std::unique_lock write(slot.lock);
    old = std::exchange(slot.registry, std::move(fresh));
  }
}

}  // namespace velk::drune
