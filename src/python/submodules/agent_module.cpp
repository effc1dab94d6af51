#include "python/errors/error_registration.hpp"
#include "python/submodules/mock_provider_class.hpp"
#include "python/submodules/run_config_class.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// The agent classes join the exception classes as the agent layer grows;
// MockProvider is the last of them.
void register_agent_module(PyObject* agent) {
  register_error_classes(agent);
  add_run_config_class(agent);
  add_mock_provider_class(agent);
}

}  // namespace velk::python
