#include "spec/prompt/render_prompt.hpp"

#include "spec/prompt/media_isolation.hpp"
#include "spec/prompt/prompt_spec_error.hpp"
#include "spec/prompt/substituted_request.hpp"

namespace velk::spec {
namespace {

bool binds_every_variable(const PromptSpec& prompt, const BoundNames& bound) {
  for (const std::string& name : prompt.variables) {
    if (!bound.contains(name)) return false;
  }
  return true;
}

// The other dialects name the model in their bodies; a generate-content
// request carries it beside its body, for the URL it is sent to.
drune::ProviderRequest naming_the_model(drune::ProviderRequest request, const std::string& model) {
  if (auto* generate = std::get_if<drune::GoogleGenerateContentRequest>(&request)) generate->model = model;
  return request;
}

// Every step on a copy of the prompt, in order: media isolation, the media
// and text variable checks, the binding.
drune::ProviderRequest render_copy(const PromptSpec& prompt, std::span<const TextBinding> bindings,
                                   const BoundNames& bound) {
  PromptSpec copy = prompt;
  isolate_media_placeholders(copy);
  if (!copy.media_variables.empty()) throw PromptSpecError::missing_media_variable(copy.media_variables.front());
  for (const std::string& name : copy.variables) {
    if (!bound.contains(name)) throw PromptSpecError::missing_variable(name);
  }
  bind_text_variables(copy, bindings);
  return naming_the_model(std::move(copy.request), copy.model);
}

}  // namespace

drune::ProviderRequest render_prompt(const PromptSpec& prompt, std::span<const TextBinding> bindings) {
  const BoundNames bound = bound_names(bindings);
  // A request without media placeholders and without empty strings is one
  // that media isolation leaves as it is: with every variable bound, it is
  // bound straight from the prompt, with no copy.
  if (prompt.media_variables.empty() && binds_every_variable(prompt, bound)) {
    const PlaceholderSubstitution substitution(bindings);
    if (auto request = substitute_through_text(prompt.request, substitution, SubstitutedStrings::WithoutMediaOrEmpty)) {
      return naming_the_model(std::move(*request), prompt.model);
    }
  }
  return render_copy(prompt, bindings, bound);
}

}  // namespace velk::spec
