#pragma once

// The Python class `ModelCardMetadata` of velk.model: what a local Model card
// holds beside its identity (interface record, task type, signature, sample
// input kind, card references), before it becomes the card's `ModelSpec`.

#include <Python.h>

#include <string_view>

#include "cards/model_card_envelope.hpp"
#include "python/binding/binding.hpp"

namespace velk::python {

using cards::ModelCardMetadata;

template <>
const ClassSpec& class_spec<ModelCardMetadata>();

Ref model_card_metadata_into_python(ModelCardMetadata metadata);
// A copy of a `ModelCardMetadata` object's record; another object is
// refused with the TypeError naming the class.
ModelCardMetadata model_card_metadata_from_python(PyObject* object);

// "binary_classification", ... "other".
std::string_view task_type_token(spec::TaskType task_type);

// The five members in their order: "interface", "task_type" (its record
// name), "signature", "sample_input" (null when absent), "card_refs".
Json model_card_metadata_to_json_value(const ModelCardMetadata& metadata);

void add_model_card_metadata_class(PyObject* module);

}  // namespace velk::python
