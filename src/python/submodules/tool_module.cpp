#include "python/errors/error_registration.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// The tool registry functions join the exception classes with the tool layer.
void register_tool_module(PyObject* tool) { register_error_classes(tool); }

}  // namespace velk::python
