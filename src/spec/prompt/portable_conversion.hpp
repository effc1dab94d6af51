#pragma once

#include <string>
#include <utility>
#include <vector>

#include "drune/envelope/provider_request.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/media_binding.hpp"
#include "spec/prompt/prompt_spec.hpp"

namespace velk::spec {

struct PortableConversion {
  drune::ProviderRequest request;
  // Media variables declared by placeholder sources, with their kind.
  std::vector<std::pair<std::string, MediaKind>> media_kinds;
  // Inline media under generated names, in order of appearance.
  std::vector<MediaBinding> bindings;
};

// Converts a portable prompt (no format, no body) into the native request
// of its provider's format: chat_completion for OpenAI, custom or no
// provider; messages for Anthropic; generate_content for Google and Vertex.
// Every setting is checked against what the format accepts. Throws
// PromptSpecError.
PortableConversion convert_portable_prompt(const AuthoredPrompt& authored);

}  // namespace velk::spec
