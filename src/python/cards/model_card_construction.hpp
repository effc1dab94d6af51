#pragma once

// Building a Model card holder from Python, and the steps its interface
// setter shares with construction.

#include <Python.h>

#include "python/cards/model_card_class.hpp"

namespace velk::python {

ModelCardObject make_model_card(PyObject* model_or_interface, PyObject* space, PyObject* name, PyObject* version,
                                PyObject* uid, PyObject* labels, PyObject* annotations, PyObject* metadata);

// The interface of `value` (an interface object or a raw model; a class is
// refused) attached to the holder: its record replaces the metadata's
// interface, then its object the held one, then the spec is checked. A
// refusal before the record is stored leaves the holder as it was.
void attach_model_interface(ModelCardObject& holder, PyObject* value);

// The Model card's label and annotation checks.
void check_model_card_metadata(const spec::LabelMap& labels, const cards::AnnotationMap& annotations);

}  // namespace velk::python
