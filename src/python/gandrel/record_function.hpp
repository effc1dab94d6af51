#pragma once

// `record` of velk._velk.observe: the fire-and-drop telemetry write that
// names its own table and schema on every call.

#include "python/binding/module.hpp"

namespace velk::python {

const MethodEntry& record_function_entry();

}  // namespace velk::python
