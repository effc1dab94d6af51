#pragma once

// The provider registry of an agent built with `provider_base_url`.

#include <optional>
#include <string>

#include "drune/providers/provider_registry.hpp"
#include "net/http/sensitive_text.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::python {

// The registry of an agent built with a provider base URL. It serves the
// provider of whatever prompt the agent holds, not only the one it was built
// with: an OpenAI, Anthropic or kuv client sending to `base_url`, whose
// settings are the key alone when one is given, else those read from the
// provider's environment variables, with the base URL replaced either way.
// The base URL must be https, or plain http to a loopback host, so that a key
// never goes out in clear. Google, Vertex and custom providers are refused.
//
// The client of the prompt's provider must be built: its failure is thrown
// as agent_provider_setup_error. Each other built-in provider gets its
// client, or one that fails every call with the reason it could not be built
// (a Google or Vertex prompt given later is refused as the constructor would
// refuse it).
drune::ProviderRegistryHandle agent_base_url_registry(const spec::PromptSpec& prompt, const std::string& base_url,
                                                      const std::optional<net::SensitiveText>& api_key);

}  // namespace velk::python
