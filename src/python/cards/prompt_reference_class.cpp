#include "python/cards/prompt_reference_class.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "base/variant/variant_table.hpp"
#include "cards/holder_rules.hpp"
#include "cards/json_input_error.hpp"
#include "python/cards/card_ref_class.hpp"
#include "python/cards/native_prompt_conversion.hpp"
#include "python/records/record_into_python.hpp"
#include "python/submodules/prompt/prompt_hand_over.hpp"
#include "spec/prompt/prompt_slot_text.hpp"

namespace velk::python {
namespace {

// The form texts of the slot's forms.
constexpr auto kPromptReferenceKinds = variant_table<decltype(AgentPromptSlot::form)>(
    variant_row<spec::CardRef>("card"), variant_row<spec::SiblingRef>("sibling"),
    variant_row<spec::PromptSpec>("inline"), variant_row<spec::PathRef>("path"));

std::string_view prompt_reference_kind_text(const PromptReferenceObject& reference) {
  return kPromptReferenceKinds[reference.slot.form.index()];
}

// `uid` None or empty: a reference without one.
Ref prompt_reference_card(std::string name, std::string version, std::string space, std::optional<std::string> uid) {
  spec::CardRef ref = cards::card_identity_ref(spec::CardKind::Prompt, space, name, version, uid.value_or(""));
  return prompt_reference_into_python(AgentPromptSlot{std::move(ref)});
}

Ref prompt_reference_inline(PyObject* prompt) {
  return prompt_reference_into_python(AgentPromptSlot{native_prompt_from_python(prompt)});
}

Ref prompt_reference_model_validate_json(std::string data) {
  return prompt_reference_into_python(read_prompt_reference_json(data));
}

std::string prompt_reference_kind(const PromptReferenceObject& reference) {
  return std::string(prompt_reference_kind_text(reference));
}

// A new CardRef for the card and sibling forms, None for the others.
Ref prompt_reference_card_ref(const PromptReferenceObject& reference) {
  if (const spec::CardRef* card = spec::named_card(reference.slot)) return card_ref_into_python(*card);
  return Ref::borrow(Py_None);
}

// A new Prompt holding a copy of an inline prompt, None for the other forms.
Ref prompt_reference_prompt(const PromptReferenceObject& reference) {
  if (const auto* prompt = std::get_if<spec::PromptSpec>(&reference.slot.form)) return prompt_into_python(*prompt);
  return Ref::borrow(Py_None);
}

Ref prompt_reference_model_dump(const PromptReferenceObject& reference) {
  return record_into_python<AgentPromptSlot, AgentPromptSlotCodec>(reference.slot);
}

std::string prompt_reference_model_dump_json(const PromptReferenceObject& reference) {
  return record::write_text<AgentPromptSlot, AgentPromptSlotCodec>(reference.slot);
}

std::string prompt_reference_repr(const PromptReferenceObject& reference) {
  return "PromptReference(kind=\"" + std::string(prompt_reference_kind_text(reference)) + "\")";
}

}  // namespace

template <>
const ClassSpec& class_spec<PromptReferenceObject>() {
  static const ClassSpec spec =
      ClassBuilder<PromptReferenceObject>("PromptReference", "velk.prompt",
                                          "Python-facing inlineable prompt reference.\n\n"
                                          "This is the Python authoring surface for an Agent's prompt slot. It points\n"
                                          "at a registered Prompt Card or carries a native inline prompt.")
          .static_method<"card(name, version, *, space, uid=None) -> velk.prompt.PromptReference",
                         &prompt_reference_card>(
              "Build a prompt reference that points at a registered Prompt Card.\n\n"
              "# Errors\nReturns a Velk error when the card identity fields are invalid.")
          .static_method<"inline(prompt: velk.prompt.Prompt) -> velk.prompt.PromptReference", &prompt_reference_inline>(
              "Build an inline prompt reference from a Python `Prompt`.\n\n"
              "# Errors\nReturns a Velk error when the prompt is invalid.")
          .getter<&prompt_reference_kind>("kind", "Return `card` or `inline`.")
          .getter<&prompt_reference_card_ref, "velk.cards.CardRef | None">(
              "card_ref", "Return the exact Card reference when this is a card-backed prompt.")
          .getter<&prompt_reference_prompt, "velk.prompt.Prompt | None">(
              "prompt",
              "Return the typed runtime Prompt when this reference is inline.\n\n"
              "# Errors\nReturns a Python allocation error when the runtime wrapper "
              "cannot be\ncreated.")
          .method<"model_dump() -> JsonObject", &prompt_reference_model_dump>(
              "Return this prompt reference as a Python dictionary.\n\n"
              "# Errors\nReturns a Velk error when JSON conversion fails.")
          .method<"model_dump_json()", &prompt_reference_model_dump_json>(
              "Return this prompt reference as JSON.\n\n"
              "# Errors\nReturns a Velk error when JSON serialization fails.")
          .static_method<"model_validate_json(data) -> velk.prompt.PromptReference",
                         &prompt_reference_model_validate_json>(
              "Rebuild a prompt reference from caller-supplied JSON.\n\n"
              "# Errors\nReturns `VELK_SPEC_400_VALIDATION` when the JSON is malformed or names\n"
              "a reference kind other than `card` or `inline`.")
          .repr<&prompt_reference_repr>()
          .build();
  return spec;
}

Ref prompt_reference_into_python(AgentPromptSlot slot) { return new_instance(PromptReferenceObject{std::move(slot)}); }

AgentPromptSlot read_prompt_reference_json(std::string_view text) {
  try {
    return spec::read_prompt_slot_text(text);
  } catch (const ReadError& failure) {
    throw cards::json_input_validation_error(failure);
  }
}

void add_prompt_reference_class(PyObject* module) { add_class<PromptReferenceObject>(module); }

}  // namespace velk::python
