#include "python/cards/prompt_card_accessors.hpp"

#include <utility>

#include "base/text/debug.hpp"
#include "drune/providers/provider_error.hpp"
#include "python/binding/arguments.hpp"
#include "python/cards/native_prompt_conversion.hpp"
#include "python/cards/prompt_card_metadata_class.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/prompt/prompt_hand_over.hpp"
#include "python/submodules/prompt/prompt_object.hpp"
#include "spec/prompt/provider_dispatch.hpp"

namespace velk::python {
Ref prompt_card_prompt(const PromptCardObject& holder) {
  if (holder.live_prompt) return holder.live_prompt;
  return converting_python_errors([&] { return prompt_into_python(holder.card.prompt); });
}

void set_prompt_card_prompt(PromptCardObject& holder, PyObject* value) {
  spec::PromptSpec prompt = native_prompt_from_python(value);
  Ref live_prompt = copy_python_prompt(value);
  holder.set_prompt(std::move(prompt));
  holder.live_prompt = std::move(live_prompt);
}

Ref prompt_card_model_settings(const PromptCardObject& holder) {
  return converting_python_errors([&] { return prompt_model_settings(PromptObject{holder.card.prompt, Ref()}); });
}

Ref prompt_card_metadata(const PromptCardObject& holder) {
  return prompt_card_metadata_into_python(holder.card.prompt);
}

void set_prompt_card_metadata(PromptCardObject& holder, PyObject* value) {
  spec::PromptSpec prompt = [&] {
    const auto metadata = extract_argument<const PromptCardMetadataObject&>(value, "value");
    return metadata.value().prompt;
  }();
  holder.set_prompt(std::move(prompt));
  holder.live_prompt = Ref();
}

std::string prompt_card_repr(const PromptCardObject& holder) {
  const cards::PromptCard& card = holder.card;
  return "PromptCard(name=" + text::debug_quoted(card.name) + ", version=" + text::debug_quoted(card.version) +
         ", provider=" + drune::provider_name_debug(spec::prompt_provider_name(card.prompt)) +
         ", model=" + text::debug_quoted(card.prompt.model) + ")";
}

}  // namespace velk::python
