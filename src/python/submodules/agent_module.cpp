#include "python/errors/error_registration.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// The agent classes join the exception classes as the agent layer grows;
// MockProvider is the last of them.
void register_agent_module(PyObject* agent) {
  register_error_classes(agent);
  add_mock_provider_class(agent);
}

}  // namespace velk::python
