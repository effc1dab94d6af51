#include "python/cards/prompt_card_metadata_class.hpp"

#include <utility>

#include "python/cards/native_prompt_conversion.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/submodules/prompt/prompt_hand_over.hpp"
#include "spec/prompt/prompt_errors.hpp"
#include "spec/prompt/prompt_to_spec.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::python {
namespace {

// None counts as left out for both arguments.
PromptCardMetadataObject make_prompt_card_metadata(PyObject* prompt, PyObject* model_settings) {
  const bool given = prompt != nullptr && prompt != Py_None;
  spec::PromptSpec native = given ? native_prompt_from_python(prompt) : placeholder_prompt();
  return PromptCardMetadataObject{apply_model_settings(native, model_settings)};
}

// {"prompt": the authored form as held}, not checked as a card's spec.
Ref prompt_card_metadata_to_dict(const PromptCardMetadataObject& metadata) {
  Json dict = Json::object();
  dict["prompt"] = spec::authored_prompt_to_json_value(metadata.prompt);
  return json_value_into_python(dict);
}

// The checked authored form, as a card carries it.
Ref prompt_card_metadata_to_spec(const PromptCardMetadataObject& metadata) {
  return json_value_into_python(spec::authored_prompt_to_json_value(spec::prompt_to_checked_spec(metadata.prompt)));
}

}  // namespace

spec::PromptSpec placeholder_prompt() {
  spec::AuthoredPrompt authored;
  authored.provider = drune::parse_provider_name("openai");
  authored.model = "placeholder";
  authored.messages = std::vector<spec::PortableMessage>{
      spec::PortableMessage{spec::PortableRole::User, spec::PortableContent(std::string("placeholder"))}};
  return spec::validate_prompt(std::move(authored));
}

template <>
const ClassSpec& class_spec<PromptCardMetadataObject>() {
  static const ClassSpec spec =
      ClassBuilder<PromptCardMetadataObject>(
          "PromptCardMetadata", "velk.prompt",
          "Python-holder metadata accumulated by a local `PromptCard`.\n\n"
          "This is not a registry record. It stores the native Drune prompt that will\n"
          "be wrapped in a Velk `PromptSpec` when the holder is serialized.")
          .constructor<
              "__new__(prompt: velk.prompt.Prompt | None = None, *, "
              "model_settings: velk.prompt.OpenAISettings | velk.prompt.OpenAIResponsesSettings | velk.prompt.AnthropicSettings | velk.prompt.GeminiSettings | JsonObject | None = None)",
              &make_prompt_card_metadata>()
          .method<"to_dict() -> JsonObject", &prompt_card_metadata_to_dict>(
              "Convert this metadata to a Python dictionary for inspection.\n\n"
              "# Errors\nReturns a Velk error when JSON conversion fails.")
          .method<"to_spec() -> JsonObject", &prompt_card_metadata_to_spec>(
              "Convert this metadata into a `PromptSpec` dictionary.\n\n"
              "# Errors\nReturns a Velk error when `PromptSpec` validation or JSON conversion fails.")
          .build();
  return spec;
}

Ref prompt_card_metadata_into_python(spec::PromptSpec prompt) {
  return new_instance(PromptCardMetadataObject{std::move(prompt)});
}

void add_prompt_card_metadata_class(PyObject* module) { add_class<PromptCardMetadataObject>(module); }

}  // namespace velk::python
