#pragma once

// The process default provider registry, built from the environment.

#include "drune/providers/provider_registry.hpp"

namespace velk::drune {

// A new registry: the offline mock under the custom name "mock" (always),
// and each provider client whose environment allows it. A provider whose
// variables are missing or unusable is left out without a report; building
// never fails and sends nothing over the network.
ProviderRegistry build_default_registry();

// The current process default registry (one more handle on it). The first
// call builds it; concurrent first callers wait for that one build. A
// caller keeps the registry it got across later refreshes.
ProviderRegistryHandle default_provider_registry();

// Builds a new registry from the environment, outside any lock, and puts it
// in place of the default one; registries already handed out live on
// unchanged.
void refresh_default_provider_registry();

}  // namespace velk::drune
