#include "python/errors/error_registration.hpp"
#include "python/submodules/submodules.hpp"
#include "python/tool/tool_registry_functions.hpp"

namespace velk::python {

// The exception classes first, then the tool registry functions. The
// `_ToolInvoker` class is not an attribute: native code hands out its
// instances.
void register_tool_module(PyObject* tool) {
  register_error_classes(tool);
  add_tool_registry_functions(tool);
}

}  // namespace velk::python
