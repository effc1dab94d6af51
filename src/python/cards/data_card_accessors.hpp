#pragma once

// The properties of `DataCard` and its identity as a `CardRef`: getters hand
// out new objects (but the interface and its data, which are the held
// objects), setters replace one field whole.

#include <Python.h>

#include <string>
#include <vector>

#include "python/binding/ref.hpp"
#include "python/cards/data_card_class.hpp"
#include "python/cards/holder_identity_properties.hpp"

namespace velk::python {

// The held interface object, or None.
Ref data_card_interface(const DataCardObject& holder);
// A `DataInterface` instance: its record replaces the interface metadata,
// the schema is inferred from its live data (emptied without), and the
// object becomes the held interface.
void set_data_card_interface(DataCardObject& holder, PyObject* value);

// The live data of the held interface; VELK_DATA_400_VALIDATION without an
// interface or without live data.
Ref data_card_data(const DataCardObject& holder);

// Space, name, version, uid, labels and annotations, refused by the
// DataCard rules.
using DataCardIdentity = HolderIdentityProperties<DataCardObject, kSelf, cards::CardHolder::Data>;

// A new `DataCardMetadata` over a copy; the setter copies the given one's
// record over the whole holder metadata.
Ref data_card_metadata(const DataCardObject& holder);
void set_data_card_metadata(DataCardObject& holder, PyObject* value);

Ref data_card_schema(const DataCardObject& holder);
Ref data_card_stats(const DataCardObject& holder);
// Labels to new `Split` objects, in ascending label order.
Ref data_card_splits(const DataCardObject& holder);
std::vector<std::string> data_card_target_columns(const DataCardObject& holder);

// The identity as a Data `CardRef` (name, version, space, then uid checked).
Ref data_card_as_card_ref(const DataCardObject& holder);

}  // namespace velk::python
