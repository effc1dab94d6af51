#include "agent_values_probe.hpp"

#include <string>
#include <utility>

#include "drune/envelope/provider_response.hpp"
#include "python/binding/binding.hpp"
#include "python/runtime/run_blocking.hpp"
#include "python/submodules/mock_provider_class.hpp"
#include "python/submodules/provider_objects.hpp"
#include "python/submodules/run_config_class.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::boundary_probe {
namespace {

using python::Ref;

Ref agent_values_run_config_copy(PyObject* value) { return python::to_python(python::run_config_from_python(value)); }

Ref agent_values_mock_provider_copy(PyObject* value) {
  return python::to_python(python::mock_provider_from_python(value));
}

// One model call through a copy of the mock's client, as an agent makes it;
// the answer as its compact JSON text.
std::string agent_values_mock_answer(PyObject* mock, PyObject* request) {
  const drune::MockProvider copy = python::mock_provider_from_python(mock);
  drune::ProviderResponse answer =
      python::run_blocking_traced(copy.call(python::provider_request_from_python(request)));
  std::string text;
  drune::write_provider_response_text(answer, text);
  return text;
}

}  // namespace

void add_agent_values_probe(PyObject* module) {
  using python::function;
  static const python::MethodEntry entries[] = {
      function<"run_config_copy(value)", &agent_values_run_config_copy>("The limits an agent copies."),
      function<"mock_provider_copy(value)", &agent_values_mock_provider_copy>("The client an agent copies."),
      function<"mock_provider_answer(mock, request)", &agent_values_mock_answer>("A call through a copy."),
  };
  python::add_run_config_class(module);
  python::add_mock_provider_class(module);
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
}

}  // namespace velk::boundary_probe
