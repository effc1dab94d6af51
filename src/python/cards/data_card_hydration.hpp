#pragma once

// Gives a Data card read back from its envelope a live interface: one
// rebuilt from the persisted interface record, or the one the caller
// supplies once it is shown to match that record.

#include <Python.h>

#include "python/cards/data_card_class.hpp"

namespace velk::python {

// Without `interface` (null or None), a new interface of the persisted
// built-in kind carrying its options and no data; a Custom record cannot be
// rebuilt. With one (an interface class, an interface instance or live
// data), the resolved interface, whose record must equal the persisted one
// (framework versions aside) unless both are Custom. Each refusal is
// VELK_DATA_400_VALIDATION; the holder's interface is unchanged then.
void hydrate_data_card(DataCardObject& holder, PyObject* interface);

}  // namespace velk::python
