#pragma once

// The per-card overrides a caller hands to VelkState.from_path, read from
// its three alias-keyed mappings and filed under card keys, so that every
// alias of one card meets on one entry.

#include <Python.h>

#include <map>
#include <string>

#include "base/value/json.hpp"
#include "client/state/state_index.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

struct StateOverrides {
  std::map<std::string, Ref> interfaces;
  std::map<std::string, Json> load_kwargs;  // each a JSON object
  std::map<std::string, std::string> trusted_hashes;
};

// Whether the object is an instance of collections.abc.Mapping (the class
// imported once per process).
bool is_mapping(PyObject* object);

// Reads the mappings that are not null, in the order interfaces, load
// kwargs, trusted hashes, each item by item in its `items()` order, every
// alias resolved in `index` to a Data or Model card. Aliases of one card
// must agree: the identical interface object, loader options equal as JSON
// (members in any order, an int never equal to a float), byte-identical
// hash texts. Loader options are a dict, a ModelLoadArgs or DataLoadArgs
// (its `to_dict()`), or another Mapping (through `dict`). The first refusal
// is thrown as a failure.
StateOverrides read_state_overrides(const client::HydratedStateIndex& index, PyObject* interfaces,
                                    PyObject* load_kwargs, PyObject* trusted_hashes);

}  // namespace velk::python
