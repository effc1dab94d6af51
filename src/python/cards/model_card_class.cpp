#include "python/cards/model_card_class.hpp"

#include <utility>

#include "python/binding/module.hpp"
#include "python/cards/model_card_accessors.hpp"
#include "python/cards/model_card_construction.hpp"
#include "python/cards/model_card_persistence.hpp"

namespace velk::python {

template <>
const ClassSpec& class_spec<ModelCardObject>() {
  static const ClassSpec spec =
      ClassBuilder<ModelCardObject>(
          "ModelCard", "velk.model",
          "Local Model card: its identity, labels, annotations and metadata, and the live model\ninterface it saves "
          "and loads through. A raw framework model is wrapped in the interface of\nits framework.")
          .constructor<
              "__new__(model_or_interface: object, space: str | None = None, name: str | None = None, "
              "version: str | None = None, uid: str | None = None, labels: dict[str, str] | None = None, "
              "annotations: dict[str, str] | None = None, metadata: velk.model.ModelCardMetadata | None = None)",
              &make_model_card>()
          .property<&model_card_interface, &set_model_card_interface, "velk.model.ModelInterface | None">(
              "interface", "Return the live model interface, if any.")
          .getter<&model_card_model, "Any">("model", "Return the live framework model, if any.")
          .getter<&model_card_preprocessor, "Any">("preprocessor", "Return the live preprocessing object, if any.")
          .getter<&model_card_processor, "Any">("processor", "Return the live Hugging Face processor, if any.")
          .property<&ModelCardIdentity::space, &ModelCardIdentity::set_space>("space", "Return the `ModelCard` space.")
          .property<&ModelCardIdentity::name, &ModelCardIdentity::set_name>("name", "Return the `ModelCard` name.")
          .property<&ModelCardIdentity::version, &ModelCardIdentity::set_version>("version",
                                                                                  "Return the `ModelCard` version.")
          .property<&ModelCardIdentity::uid, &ModelCardIdentity::set_uid>("uid", "Return the `ModelCard` UID.")
          .getter<&model_card_artifact_hash>("artifact_hash",
                                             "Return the server-derived artifact manifest hash, if any.")
          .property<&ModelCardIdentity::labels, &ModelCardIdentity::set_labels, "dict[str, str]">(
              "labels", "Return queryable `ModelCard` labels.")
          .property<&ModelCardIdentity::annotations, &ModelCardIdentity::set_annotations, "dict[str, str]">(
              "annotations", "Return free-form `ModelCard` annotations.")
          .property<&model_card_metadata, &set_model_card_metadata, "velk.model.ModelCardMetadata">(
              "metadata", "Return a copy of the `ModelCard` metadata.")
          .getter<&model_card_task_type>("task_type", "Return the model task type token.")
          .getter<&model_card_signature, "velk.model.ModelSignature">("signature", "Return the model signature.")
          .getter<&model_card_sample_input, "velk.model.SampleInput | None">("sample_input",
                                                                             "Return the sample input shell, if any.")
          .method<"save(path, save_kwargs=None)", &save_model_card>(
              "Save the model through its interface and write `card.json` into the directory.")
          .method<"load(path=None, load_kwargs: velk.cards.ModelLoadArgs | dict[str, Any] | None = None)",
                  &load_model_card>("Load the model artifacts of a directory through the interface.")
          .method<"model_dump_json()", &model_card_dump_json>("Return the card envelope as compact JSON text.")
          .method<"_to_card_envelope_json()", &model_card_dump_json>("Return the card envelope as compact JSON text.")
          .method<"model_dump() -> JsonObject", &model_card_dump>("Return the card envelope as a dictionary.")
          .method<"as_card_ref() -> velk.cards.CardRef", &model_card_as_card_ref>(
              "Return the exact `CardRef` of this card.")
          .static_method<
              "model_validate_json(json_string, interface: velk.model.ModelInterface | type[velk.model.ModelInterface] | None = None) "
              "-> velk.model.ModelCard",
              &model_card_model_validate_json>(
              "Read a card from its JSON text and attach its interface, without loading the model.")
          .static_method<
              "from_path(path, interface: velk.model.ModelInterface | type[velk.model.ModelInterface] | None = None, "
              "load_kwargs: velk.cards.ModelLoadArgs | dict[str, Any] | None = None) -> velk.model.ModelCard",
              &model_card_from_path>("Read a card from a saved directory (loading the model) or from a card file.")
          .str<&model_card_str>()
          .not_subclassable()
          .build();
  return spec;
}

Ref model_card_into_python(ModelCardObject holder) { return new_instance<ModelCardObject>(std::move(holder)); }

void add_model_card_class(PyObject* module) { add_class<ModelCardObject>(module); }

}  // namespace velk::python
