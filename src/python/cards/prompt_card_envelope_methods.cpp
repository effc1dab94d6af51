#include "python/cards/prompt_card_envelope_methods.hpp"

#include <utility>

#include "cards/card_str.hpp"
#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"
#include "cards/holder_identity.hpp"
#include "cards/prompt_card_file.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/records/record_into_python.hpp"
#include "spec/prompt/content_hash.hpp"
#include "spec/prompt/prompt_errors.hpp"

namespace velk::python {

namespace {

cards::HolderEnvelopeWriter held_prompt_envelope(const PromptCardObject& holder) {
  return cards::prompt_holder_envelope(holder.card, holder.checked_identity, holder.checked_prompt);
}

}  // namespace

Ref prompt_card_model_dump(const PromptCardObject& holder) {
  const cards::HolderEnvelopeWriter envelope = held_prompt_envelope(holder);
  return write_into_python([&](record::Sink& sink) { envelope.write(sink); });
}

std::string prompt_card_model_dump_json(const PromptCardObject& holder) {
  return cards::write_card_envelope_json(held_prompt_envelope(holder));
}

void prompt_card_save(const PromptCardObject& holder, FileSystemPath path) {
  cards::write_prompt_card_file(held_prompt_envelope(holder), path.path);
}

Ref prompt_card_as_card_ref(const PromptCardObject& holder) {
  return card_ref_into_python(cards::holder_card_ref(spec::CardKind::Prompt, holder.card));
}

std::string prompt_card_str(const PromptCardObject& holder) {
  return cards::card_str_text("PromptCard", [&] { return held_prompt_envelope(holder); });
}

std::string prompt_card_content_hash(const PromptCardObject& holder) {
  return spec::prompt_content_hash(holder.card.prompt);
}

std::vector<std::string> prompt_card_parameters(const PromptCardObject& holder) {
  return spec::prompt_to_checked_spec(holder.card.prompt).variables;
}

bool prompt_card_is_fully_bound(const PromptCardObject& holder) { return prompt_card_parameters(holder).empty(); }

PromptCardObject prompt_card_model_validate_json(std::string json_string) {
  return prompt_card_holder_from_native(cards::prompt_card_from_envelope(cards::read_card_envelope_json(json_string)));
}

PromptCardObject prompt_card_from_path(FileSystemPath path) {
  return prompt_card_holder_from_native(cards::prompt_card_from_envelope(cards::read_prompt_card_file(path.path)));
}

}  // namespace velk::python
