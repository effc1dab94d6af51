#include "python/binding/module.hpp"
#include "python/cli/cli_function.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

void register_cli_module(PyObject* cli) { add_function(cli, run_velk_cli_entry()); }

}  // namespace velk::python
