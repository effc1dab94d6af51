#pragma once

#include "python/binding/class_spec.hpp"

namespace velk::python {

// `timestamp_format(kind)`: the JSON Schema format of a gandrel timestamp
// type ("TIMESTAMP_NTZ", "TIMESTAMP_LTZ", "TIMESTAMP_TZ"), None for any
// other text.
const MethodEntry& timestamp_format_entry();

}  // namespace velk::python
