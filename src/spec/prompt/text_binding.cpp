#include "spec/prompt/text_binding.hpp"

#include <string>

#include "base/failure/read_error.hpp"
#include "base/json/value_depth.hpp"
#include "spec/prompt/substituted_request.hpp"

namespace velk::spec {
namespace {

// The envelope as a JSON value, rewritten and read back: the reference the
// text form stands for, and the words of every failure.
drune::ProviderRequest substitute_through_value(const drune::ProviderRequest& request,
                                                const PlaceholderSubstitution& substitution) {
  Json envelope;
  try {
    envelope = drune::provider_request_to_json_value(request);
  } catch (const json::ValueTooDeepError& error) {
    throw PromptSpecError::serialize(error.what());
  }
  substitution.rewrite_strings(envelope);
  try {
    return drune::provider_request_from_json_value(envelope);
  } catch (const ReadError& error) {
    throw PromptSpecError::deserialize(error.message());
  }
}

// The envelope as JSON text, rewritten on the way and read back, where the
// text stands for the value; else the value itself.
drune::ProviderRequest bind_request_text(const drune::ProviderRequest& request,
                                         const PlaceholderSubstitution& substitution) {
  if (auto bound = substitute_through_text(request, substitution, SubstitutedStrings::Any)) return std::move(*bound);
  return substitute_through_value(request, substitution);
}

}  // namespace

BoundNames bound_names(std::span<const TextBinding> bindings) {
  BoundNames names;
  for (const auto& binding : bindings) names.insert(binding.first);
  return names;
}

void substitute_placeholders(Json& value, std::span<const TextBinding> bindings) {
  PlaceholderSubstitution(bindings).rewrite_strings(value);
}

void bind_text_variables(PromptSpec& prompt, std::span<const TextBinding> bindings) {
  prompt.request = bind_request_text(prompt.request, PlaceholderSubstitution(bindings));
  prompt.authored.reset();
  const BoundNames names = bound_names(bindings);
  std::erase_if(prompt.variables, [&](const std::string& name) { return names.contains(name); });
}

}  // namespace velk::spec
