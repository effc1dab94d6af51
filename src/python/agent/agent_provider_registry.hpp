#pragma once

// The provider registry of an agent built with `provider_base_url`.

#include <optional>
#include <string>

#include "drune/providers/provider_registry.hpp"
#include "net/http/sensitive_text.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::python {

// A registry holding one client of the prompt's provider (OpenAI, Anthropic
// or kuv), sending to `base_url`: its settings are the key alone when one is
// given, else those read from the provider's environment variables, with the
// base URL replaced either way. The base URL must be https, or plain http to
// a loopback host, so that a key never goes out in clear. Google, Vertex and
// custom providers are refused. Every failure is thrown as
// agent_provider_setup_error.
drune::ProviderRegistryHandle agent_base_url_registry(const spec::PromptSpec& prompt, const std::string& base_url,
                                                      const std::optional<net::SensitiveText>& api_key);

}  // namespace velk::python
