#pragma once

#include <span>

#include "drune/envelope/provider_request.hpp"
#include "spec/prompt/prompt_spec.hpp"
#include "spec/prompt/text_binding.hpp"

namespace velk::spec {

// The request of a bound copy of `prompt`, which itself is never changed.
// The copy's media placeholders are isolated first (a placeholder in system
// content fails); then every media variable must have been bound and every
// declared text variable must have a binding (bindings for undeclared names
// are accepted). Throws PromptSpecError: MediaInSystemMessage,
// MissingMediaVariable naming the first pending media variable,
// MissingVariable naming the first unbound text variable, or the failures
// of bind_text_variables. A generate-content request names the prompt's
// model, as the bodies of the other dialects do.
drune::ProviderRequest render_prompt(const PromptSpec& prompt, std::span<const TextBinding> bindings);

}  // namespace velk::spec
