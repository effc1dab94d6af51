#include "spec/prompt/text_binding.hpp"

#include <string>
#include <vector>

#include "base/json/value_depth.hpp"

namespace velk::spec {
namespace {

// Replaces the occurrences from left to right; the text is rebuilt once,
// so any number of them costs one pass.
void replace_all(std::string& text, const std::string& pattern, std::string_view value) {
  std::size_t at = text.find(pattern);
  if (at == std::string::npos) return;
  std::string replaced;
  std::size_t copied = 0;
  for (; at != std::string::npos; at = text.find(pattern, copied)) {
    replaced.append(text, copied, at - copied);
    replaced += value;
    copied = at + pattern.size();
  }
  replaced.append(text, copied);
  text = std::move(replaced);
}

void substitute_in_text(std::string& text, std::span<const TextBinding> bindings) {
  for (const auto& [name, value] : bindings) {
    replace_all(text, "${" + std::string(name) + "}", value);
    replace_all(text, "{{" + std::string(name) + "}}", value);
  }
}

}  // namespace

BoundNames bound_names(std::span<const TextBinding> bindings) {
  BoundNames names;
  for (const auto& binding : bindings) names.insert(binding.first);
  return names;
}

void substitute_placeholders(Json& value, std::span<const TextBinding> bindings) {
  // Each text is rewritten on its own, so the walk may take them in any
  // order; it keeps its own list and is safe on a value of any depth.
  std::vector<Json*> pending{&value};
  while (!pending.empty()) {
    Json& next = *pending.back();
    pending.pop_back();
    if (next.is_string()) {
      substitute_in_text(next.get_ref<std::string&>(), bindings);
    } else if (next.is_array() || next.is_object()) {
      for (auto& element : next) pending.push_back(&element);
    }
  }
}

void bind_text_variables(PromptSpec& prompt, std::span<const TextBinding> bindings) {
  Json envelope;
  try {
    envelope = drune::provider_request_to_json_value(prompt.request);
  } catch (const json::ValueTooDeepError& error) {
    throw PromptSpecError::serialize(error.what());
  }
  substitute_placeholders(envelope, bindings);
  drune::ProviderRequest bound;
  try {
    bound = drune::provider_request_from_json_value(envelope);
  } catch (const ReadError& error) {
    throw PromptSpecError::deserialize(error.message());
  }
  prompt.request = std::move(bound);
  prompt.authored.reset();
  const BoundNames names = bound_names(bindings);
  std::erase_if(prompt.variables, [&](const std::string& name) { return names.contains(name); });
}

}  // namespace velk::spec
