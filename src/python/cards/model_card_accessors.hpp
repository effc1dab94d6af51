#pragma once

// The attributes of a Model card holder: getters hand out copies (the
// interface object and the live objects are the held ones), setters replace
// one member whole.

#include <Python.h>

#include <optional>
#include <string>

#include "python/binding/ref.hpp"
#include "python/cards/holder_identity_properties.hpp"
#include "python/cards/model_card_class.hpp"

namespace velk::python {

Ref model_card_interface(const ModelCardObject& holder);
void set_model_card_interface(ModelCardObject& holder, PyObject* value);

// The live model, preprocessor and Hugging Face processor the interface
// holds; None without one.
Ref model_card_model(const ModelCardObject& holder);
Ref model_card_preprocessor(const ModelCardObject& holder);
Ref model_card_processor(const ModelCardObject& holder);

// Space, name, version, uid, labels and annotations, refused by the
// ModelCard rules.
using ModelCardIdentity = HolderIdentityProperties<ModelCardObject, &ModelCardObject::card, cards::CardHolder::Model>;

std::optional<std::string> model_card_artifact_hash(const ModelCardObject& holder);

// A new `ModelCardMetadata` holding a copy; the setter replaces the whole
// metadata, then checks the spec (the new metadata stays when it fails).
Ref model_card_metadata(const ModelCardObject& holder);
void set_model_card_metadata(ModelCardObject& holder, PyObject* value);

std::string model_card_task_type(const ModelCardObject& holder);
Ref model_card_signature(const ModelCardObject& holder);
// None without a sample input.
Ref model_card_sample_input(const ModelCardObject& holder);

// The card document, or "ModelCard(invalid=<error>)".
std::string model_card_str(const ModelCardObject& holder);

}  // namespace velk::python
