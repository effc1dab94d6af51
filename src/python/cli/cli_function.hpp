#pragma once

#include "python/binding/class_spec.hpp"

namespace velk::python {

// `run_velk_cli()`: runs the command line on `sys.argv` with the interpreter
// lock released and returns its exit status.
const MethodEntry& run_velk_cli_entry();

}  // namespace velk::python
