#pragma once

// The provider a request or a prompt is sent to.

#include "drune/envelope/provider_request.hpp"
#include "drune/provider_name.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::spec {

// The provider of a request kind: OpenAi for the three OpenAI kinds,
// Anthropic for Messages, Google for generateContent and batch embed,
// Vertex for predict, Kuv for system_one, and for a raw request the provider
// it names.
drune::ProviderName request_provider_name(const drune::ProviderRequest& request);

// The prompt's explicit provider when it has one, else its request's.
drune::ProviderName prompt_provider_name(const PromptSpec& prompt);

}  // namespace velk::spec
