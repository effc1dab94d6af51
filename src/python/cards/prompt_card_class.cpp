#include "python/cards/prompt_card_class.hpp"

#include <utility>

#include "python/cards/prompt_card_accessors.hpp"
#include "python/cards/prompt_card_construction.hpp"
#include "python/cards/prompt_card_envelope_methods.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/submodules/prompt/prompt_hand_over.hpp"

namespace velk::python {
namespace {

constexpr const char* kPromptCardDoc =
    "Local Python-facing `PromptCard` holder.\n"
    "\n"
    "A `PromptCard` owns local identity, holder metadata, and an optional live\n"
    "Python `Prompt`. It can save and load local filesystem materialization, but\n"
    "it never registers itself.";

constexpr const char* kIdentityErrors =
    "\n\n# Errors\nReturns a Velk validation error when identity fields fail newtype\ninvariants.";
constexpr const char* kSpecErrors = "\n\n# Errors\nReturns a Velk error when `PromptSpec` validation fails.";

std::string with_errors(const char* text, const char* errors) { return std::string(text) + errors; }

}  // namespace

PromptCardObject prompt_card_holder_from_native(cards::PromptCard card) {
  Ref live_prompt = converting_python_errors([&] { return prompt_into_python(card.prompt); });
  return PromptCardObject{std::move(card), std::move(live_prompt)};
}

template <>
const ClassSpec& class_spec<PromptCardObject>() {
  static const ClassSpec spec =
      ClassBuilder<PromptCardObject>("PromptCard", "velk.prompt", kPromptCardDoc)
          .constructor<
              "__new__(prompt: velk.prompt.Prompt, space: str | None = None, name: str | None = None, "
              "version: str | None = None, uid: str | None = None, labels: dict[str, str] | None = None, "
              "annotations: dict[str, str] | None = None, metadata: velk.prompt.PromptCardMetadata | None = None, "
              "model_settings: velk.prompt.OpenAISettings | velk.prompt.OpenAIResponsesSettings | velk.prompt.AnthropicSettings | velk.prompt.GeminiSettings | JsonObject | None = None)",
              &make_prompt_card>()
          .property<&prompt_card_prompt, &set_prompt_card_prompt, "velk.prompt.Prompt">(
              "prompt", "Return the held live prompt, if one is attached.")
          .getter<&prompt_card_model_settings,
                  "velk.prompt.OpenAISettings | velk.prompt.OpenAIResponsesSettings | velk.prompt.AnthropicSettings | "
                  "velk.prompt.GeminiSettings | None">(
              "model_settings", "Return typed provider generation settings, or `None` for raw prompts.")
          .property<&PromptCardIdentity::space, &PromptCardIdentity::set_space>("space",
                                                                                "Return the `PromptCard` space.")
          .property<&PromptCardIdentity::name, &PromptCardIdentity::set_name>("name", "Return the `PromptCard` name.")
          .property<&PromptCardIdentity::version, &PromptCardIdentity::set_version>("version",
                                                                                    "Return the `PromptCard` version.")
          .property<&PromptCardIdentity::uid, &PromptCardIdentity::set_uid>("uid", "Return the `PromptCard` UID.")
          .property<&PromptCardIdentity::labels, &PromptCardIdentity::set_labels, "dict[str, str]">(
              "labels", "Return queryable `PromptCard` labels.")
          .property<&PromptCardIdentity::annotations, &PromptCardIdentity::set_annotations, "dict[str, str]">(
              "annotations", "Return free-form `PromptCard` annotations.")
          .property<&prompt_card_metadata, &set_prompt_card_metadata, "velk.prompt.PromptCardMetadata">(
              "metadata", "Return the `PromptCard` holder metadata.")
          .getter<&prompt_card_content_hash>("content_hash",
                                             with_errors("Return the `PromptSpec` content hash.", kSpecErrors))
          .getter<&prompt_card_parameters>("parameters", with_errors("Return declared text parameters.", kSpecErrors))
          .getter<&prompt_card_is_fully_bound>(
              "is_fully_bound", with_errors("Return true when the prompt declares no text variables.", kSpecErrors))
          .static_method<"model_validate_json(json_string)", &prompt_card_model_validate_json>(
              "Build a `PromptCard` from serialized Velk card-envelope JSON.\n\n"
              "# Errors\nReturns a Velk error when JSON parsing or envelope validation fails.")
          .static_method<"from_path(path)", &prompt_card_from_path>(
              "Load a local `PromptCard` envelope from a JSON or YAML file.\n\n"
              "Accepts both the stored native format and the declarative authoring\n"
              "format (when the `spec` has a `provider` key). Preferred alias for\n"
              "`load`.\n\n"
              "# Errors\nReturns a Velk error when filesystem IO, parsing, or envelope validation\nfails.")
          .static_method<"load(path)", &prompt_card_from_path>(
              "Load a local `PromptCard` envelope from a JSON or YAML file.\n\n"
              "Accepts both the stored native format and the declarative authoring\n"
              "format (when the `spec` has a `provider` key). Alias for `from_path`.\n\n"
              "# Errors\nReturns a Velk error when filesystem IO, parsing, or envelope validation\nfails.")
          .method<"model_dump() -> JsonObject", &prompt_card_model_dump>(
              "Return this `PromptCard` as a Python dictionary.\n\n"
              "# Errors\nReturns a Velk error when the envelope cannot be validated or converted\nto Python values.")
          .method<"model_dump_json()", &prompt_card_model_dump_json>(
              "Return this `PromptCard` as a JSON envelope string.\n\n"
              "# Errors\nReturns a Velk error when `PromptSpec` validation or serialization fails.")
          .method<"_to_card_envelope_json()", &prompt_card_model_dump_json>(
              "Return the single card-envelope JSON conversion used by registry\nadapters.")
          .method<"save(path)", &prompt_card_save>(
              "Save this `PromptCard` envelope to a local JSON or YAML file.\n\n"
              "# Errors\nReturns a Velk error when `PromptSpec` validation, serialization, or\nfilesystem IO fails.")
          .method<"as_card_ref() -> velk.cards.CardRef", &prompt_card_as_card_ref>(
              with_errors("Convert this `PromptCard`'s identity into a Velk `CardRef`.", kIdentityErrors))
          .getter<&prompt_card_as_card_ref, "velk.cards.CardRef">(
              "ref", with_errors("Return this Prompt Card's exact identity, carrying its registered\n"
                                 "version and UID; the same value `as_card_ref()` returns.",
                                 kIdentityErrors))
          .repr<&prompt_card_repr>()
          .str<&prompt_card_str>()
          .build();
  return spec;
}

void add_prompt_card_class(PyObject* module) { add_class<PromptCardObject>(module); }

}  // namespace velk::python
