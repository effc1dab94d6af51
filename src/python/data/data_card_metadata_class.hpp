#pragma once

// The Python class `DataCardMetadata` of velk.data: what a local Data card
// has accumulated (interface, schema, references, splits, target columns,
// SQL logic, statistics), before it becomes the card's `DataSpec`. Only the
// Data card class makes one.

#include <Python.h>

#include <optional>
#include <string>
#include <vector>

#include "python/binding/binding.hpp"
#include "spec/identity/card_ref.hpp"
#include "spec/model_data/data_spec.hpp"

namespace velk::python {

struct DataCardMetadata {
  spec::DataInterface interface;
  spec::DataSchema schema;
  std::vector<spec::CardRef> card_refs;
  spec::SplitMap splits;
  std::vector<std::string> target_columns;
  std::optional<spec::SqlLogic> sql;
  spec::DataStats stats;
};

template <>
const ClassSpec& class_spec<DataCardMetadata>();

Ref data_card_metadata_into_python(DataCardMetadata metadata);
// The record of a `DataCardMetadata` object; another object is refused with
// the TypeError naming the class.
DataCardMetadata data_card_metadata_from_python(PyObject* object);

// Every member, in the spec's order, where a card's spec leaves the empty
// ones out: "splits" {}, "target_columns" [], "sql" null.
Json data_card_metadata_to_json_value(const DataCardMetadata& metadata);

void add_data_card_metadata_class(PyObject* module);

}  // namespace velk::python
