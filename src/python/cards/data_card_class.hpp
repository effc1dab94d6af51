#pragma once

// The Python class `DataCard` of velk.data: a local Data card (identity,
// labels, annotations and holder metadata) and the live data interface
// object it holds.

#include <Python.h>

#include <filesystem>
#include <optional>
#include <string>

#include "cards/data_card_envelope.hpp"
#include "python/binding/binding.hpp"
#include "python/cards/artifact_workspace.hpp"
#include "python/data/data_card_metadata_class.hpp"

namespace velk::python {

struct DataCardObject : cards::HolderIdentity {
  DataCardMetadata metadata;
  std::optional<ArtifactWorkspace> artifact_workspace;
  // The live `DataInterface` object, or null.
  Ref interface;

  int traverse(visitproc visit, void* arg) const { return visit_ref(interface, visit, arg); }
  void clear() { interface = Ref(); }
};

template <>
const ClassSpec& class_spec<DataCardObject>();

// The holder metadata as a card spec and back: the card references become
// card-form spec references; read back, a card or sibling form gives the
// card it names (path forms are refused before, by the envelope checks).
spec::DataSpec data_spec_from_holder_metadata(const DataCardMetadata& metadata);
DataCardMetadata holder_metadata_from_data_spec(spec::DataSpec data_spec);

// A holder of a card read back, without interface.
DataCardObject data_card_holder_from_native(cards::DataCard card);

void add_data_card_class(PyObject* module);

}  // namespace velk::python
