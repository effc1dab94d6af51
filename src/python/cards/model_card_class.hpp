#pragma once

// The Python class `ModelCard` of velk.model: a local Model card (its
// identity, labels, annotations and metadata) and the live model interface
// object it saves and loads through.

#include <Python.h>

#include <optional>

#include "cards/model_card_envelope.hpp"
#include "python/binding/binding.hpp"
#include "python/cards/artifact_workspace.hpp"

namespace velk::python {

struct ModelCardObject {
  cards::ModelCard card;
  // The interface object; empty for a card read from JSON until it is
  // hydrated, and after the cycle collector's clear.
  Ref interface;
  // The server artifacts of an eager registry load, which `load` without a
  // path reads.
  std::optional<ArtifactWorkspace> artifact_workspace;

  int traverse(visitproc visit, void* arg) const { return visit_ref(interface, visit, arg); }
  void clear() { interface = Ref(); }
};

template <>
const ClassSpec& class_spec<ModelCardObject>();

Ref model_card_into_python(ModelCardObject holder);

void add_model_card_class(PyObject* module);

}  // namespace velk::python
