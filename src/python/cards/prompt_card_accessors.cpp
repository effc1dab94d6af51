#include "python/cards/prompt_card_accessors.hpp"

#include <utility>

#include "base/text/debug.hpp"
#include "cards/holder_rules.hpp"
#include "drune/providers/provider_error.hpp"
#include "python/binding/arguments.hpp"
#include "python/cards/native_prompt_conversion.hpp"
#include "python/cards/prompt_card_metadata_class.hpp"
#include "python/cards/setter_values.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/records/record_into_python.hpp"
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

std::string prompt_card_space(const PromptCardObject& holder) { return holder.card.space; }
std::string prompt_card_name(const PromptCardObject& holder) { return holder.card.name; }
std::string prompt_card_version(const PromptCardObject& holder) { return holder.card.version; }
std::string prompt_card_uid(const PromptCardObject& holder) { return holder.card.uid; }
void set_prompt_card_space(PromptCardObject& holder, PyObject* value) { holder.card.space = setter_text(value); }
void set_prompt_card_name(PromptCardObject& holder, PyObject* value) { holder.card.name = setter_text(value); }
void set_prompt_card_version(PromptCardObject& holder, PyObject* value) { holder.card.version = setter_text(value); }
void set_prompt_card_uid(PromptCardObject& holder, PyObject* value) { holder.card.uid = setter_text(value); }

Ref prompt_card_labels(const PromptCardObject& holder) {
  return record_into_python<spec::LabelMap, spec::LabelMapCodec>(holder.card.labels);
}

Ref prompt_card_annotations(const PromptCardObject& holder) {
  return record_into_python<cards::AnnotationMap, cards::AnnotationMapCodec>(holder.card.annotations);
}

void set_prompt_card_labels(PromptCardObject& holder, PyObject* value) {
  spec::LabelMap labels = setter_text_dict(value);
  cards::check_holder_metadata(cards::CardHolder::Prompt, labels, {});
  holder.card.labels = std::move(labels);
}

void set_prompt_card_annotations(PromptCardObject& holder, PyObject* value) {
  cards::AnnotationMap annotations = setter_text_dict(value);
  cards::check_holder_metadata(cards::CardHolder::Prompt, {}, annotations);
  holder.card.annotations = std::move(annotations);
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
