#include <memory>
#include <string>
#include <vector>

#include "drune/default_registry/default_registry.hpp"
#include "python/binding/binding.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {
namespace {

// A handle on one provider registry of its own, never the process default
// one.
struct ProviderRegistryInner {
  drune::ProviderRegistryHandle registry;
};

ProviderRegistryInner make_provider_registry_inner() {
  return ProviderRegistryInner{std::make_shared<const drune::ProviderRegistry>()};
}

std::vector<std::string> provider_registry_names(const ProviderRegistryInner& inner) { return inner.registry->names(); }

// Rebuilds the process default registry from the environment; keeps the
// interpreter lock, as building sends nothing and waits for nothing.
void init_default_providers() { drune::refresh_default_provider_registry(); }

const MethodEntry& init_default_providers_entry() {
  static const MethodEntry entry = function<"_init_default_providers()", &init_default_providers>(
      "Refresh the process default provider registry from environment variables.");
  return entry;
}

}  // namespace

template <>
const ClassSpec& class_spec<ProviderRegistryInner>() {
  static const ClassSpec spec = ClassBuilder<ProviderRegistryInner>("_ProviderRegistryInner", "velk._velk.providers",
                                                                    "Python-visible provider registry handle.")
                                    .constructor<"__new__()", &make_provider_registry_inner>()
                                    .method<"names()", &provider_registry_names>("Return registered provider names.")
                                    .build();
  return spec;
}

void register_providers_module(PyObject* providers) {
  add_class<ProviderRegistryInner>(providers);
  add_function(providers, init_default_providers_entry());
}

}  // namespace velk::python
