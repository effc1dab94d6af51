#include "python/cards/model_card_accessors.hpp"

#include <type_traits>
#include <utility>
#include <variant>

#include "cards/card_str.hpp"
#include "python/binding/arguments.hpp"
#include "python/cards/model_card_construction.hpp"
#include "python/model/model_card_metadata_class.hpp"
#include "python/model/model_interface_dispatch.hpp"
#include "python/model/model_signature_class.hpp"
#include "python/model/sample_input_class.hpp"
#include "spec/model_data/model_spec_check.hpp"

namespace velk::python {
namespace {

enum class LiveObject { model, preprocessor, processor };

Ref none_if_empty(Ref object) { return object ? std::move(object) : Ref::borrow(Py_None); }

Ref held_live_object(const ModelCardObject& holder, LiveObject which) {
  if (!holder.interface) return Ref::borrow(Py_None);
  const LiveModelInterface live = extract_model_interface(holder.interface.get());
  return std::visit(
      [&](const auto& state) -> Ref {
        using State = std::decay_t<decltype(state)>;
        if constexpr (std::is_same_v<State, CustomModelInterface>) {
          const char* name = which == LiveObject::model          ? "model"
                             : which == LiveObject::preprocessor ? "preprocessor"
                                                                 : "processor";
          return none_if_empty(optional_attr(state.object.get(), name));
        } else if constexpr (std::is_same_v<State, HuggingfaceState>) {
          if (which == LiveObject::model) return none_if_empty(state.model);
          if (which == LiveObject::processor) return none_if_empty(state.processor);
          return Ref::borrow(Py_None);
        } else {
          if (which == LiveObject::model) return none_if_empty(state.model);
          if (which == LiveObject::preprocessor) return none_if_empty(state.preprocessor);
          return Ref::borrow(Py_None);
        }
      },
      live);
}

}  // namespace

Ref model_card_interface(const ModelCardObject& holder) { return none_if_empty(holder.interface); }

void set_model_card_interface(ModelCardObject& holder, PyObject* value) { attach_model_interface(holder, value); }

Ref model_card_model(const ModelCardObject& holder) { return held_live_object(holder, LiveObject::model); }
Ref model_card_preprocessor(const ModelCardObject& holder) {
  return held_live_object(holder, LiveObject::preprocessor);
}
Ref model_card_processor(const ModelCardObject& holder) { return held_live_object(holder, LiveObject::processor); }

std::optional<std::string> model_card_artifact_hash(const ModelCardObject& holder) { return holder.card.artifact_hash; }

Ref model_card_metadata(const ModelCardObject& holder) { return model_card_metadata_into_python(holder.card.metadata); }

void set_model_card_metadata(ModelCardObject& holder, PyObject* value) {
  cards::ModelCardMetadata metadata = extract_argument<const cards::ModelCardMetadata&>(value, "value").value();
  holder.card.metadata = std::move(metadata);
  cards::checked_model_spec(holder.card.metadata);
}

std::string model_card_task_type(const ModelCardObject& holder) {
  return std::string(task_type_token(holder.card.metadata.task_type));
}

Ref model_card_signature(const ModelCardObject& holder) {
  return model_signature_into_python(holder.card.metadata.signature);
}

Ref model_card_sample_input(const ModelCardObject& holder) {
  if (!holder.card.metadata.sample_input) return Ref::borrow(Py_None);
  return sample_input_into_python(holder.card.metadata.sample_input->kind);
}

std::string model_card_str(const ModelCardObject& holder) {
  return cards::card_str_text("ModelCard", [&] {
    try {
      return cards::model_holder_envelope(holder.card);
    } catch (const spec::ModelSpecError& failure) {
      throw failure.to_velk_error();
    }
  });
}

}  // namespace velk::python
