#include "drune/providers/default_registry.hpp"

#include <memory>
#include <mutex>
#include <shared_mutex>

#include "drune/providers/openai_client.hpp"
#include "drune/providers/provider_error.hpp"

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

ProviderRegistryHandle built_default_registry() {
  return std::make_shared<const ProviderRegistry>(build_default_registry());
}

}  // namespace

ProviderRegistry build_default_registry() {
  // The network clients register here, each built from its settings' own
  // reading of the environment (client_settings.hpp); a client that cannot
  // be built is left out.
  ProviderRegistry registry;
  registry.register_client(std::make_shared<MockProvider>(ProviderName::custom("mock")));
  try {
    registry.register_client(std::make_shared<OpenAiClient>(OpenAiClientSettings::from_env()));
  } catch (const ProviderError&) {
    // No key, or an unusable base URL: no OpenAI client.
  }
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
