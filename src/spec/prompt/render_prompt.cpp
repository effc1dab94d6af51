#include "spec/prompt/render_prompt.hpp"

#include "spec/prompt/media_isolation.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {

drune::ProviderRequest render_prompt(const PromptSpec& prompt, std::span<const TextBinding> bindings) {
  PromptSpec copy = prompt;
  isolate_media_placeholders(copy);
  if (!copy.media_variables.empty()) throw PromptSpecError::missing_media_variable(copy.media_variables.front());
  const BoundNames bound = bound_names(bindings);
  for (const std::string& name : copy.variables) {
    if (!bound.contains(name)) throw PromptSpecError::missing_variable(name);
  }
  bind_text_variables(copy, bindings);
  // The other dialects name the model in their bodies; a generate-content
  // request carries it beside its body, for the URL it is sent to.
  if (auto* generate = std::get_if<drune::GoogleGenerateContentRequest>(&copy.request)) generate->model = copy.model;
  return std::move(copy.request);
}

}  // namespace velk::spec
