#include "spec/prompt/bind_request_variables.hpp"

#include <algorithm>
#include <string>

namespace velk::spec {
namespace {

void replace_all(std::string& text, const std::string& pattern, std::string_view value) {
  for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at)) {
    text.replace(at, pattern.size(), value);
    at += value.size();
  }
}

void substitute_in_text(std::string& text, std::span<const Binding> bindings) {
  for (const auto& [name, value] : bindings) {
    replace_all(text, "${" + std::string(name) + "}", value);
    replace_all(text, "{{" + std::string(name) + "}}", value);
  }
}

bool is_bound(std::string_view name, std::span<const Binding> bindings) {
  return std::any_of(bindings.begin(), bindings.end(), [&](const Binding& binding) { return binding.first == name; });
}

}  // namespace

void substitute_placeholders(Json& value, std::span<const Binding> bindings) {
  if (value.is_string()) {
    substitute_in_text(value.get_ref<std::string&>(), bindings);
  } else if (value.is_array() || value.is_object()) {
    for (auto& element : value) substitute_placeholders(element, bindings);
  }
}

void bind_request_variables(PromptSpec& prompt, std::span<const Binding> bindings) {
  Json envelope = drune::provider_request_to_json_value(prompt.request);
  substitute_placeholders(envelope, bindings);
  drune::ProviderRequest bound;
  try {
    bound = drune::provider_request_from_json_value(envelope);
  } catch (const ReadError& error) {
    throw PromptSpecError::deserialize(error.message());
  }
  prompt.request = std::move(bound);
  prompt.authored.reset();
  std::erase_if(prompt.variables, [&](const std::string& name) { return is_bound(name, bindings); });
}

drune::ProviderRequest render_prompt(const PromptSpec& prompt, std::span<const Binding> bindings) {
  if (!prompt.media_variables.empty()) throw PromptSpecError::missing_media_variable(prompt.media_variables.front());
  for (const auto& name : prompt.variables) {
    if (!is_bound(name, bindings)) throw PromptSpecError::missing_variable(name);
  }
  PromptSpec copy = prompt;
  bind_request_variables(copy, bindings);
  return std::move(copy.request);
}

}  // namespace velk::spec
