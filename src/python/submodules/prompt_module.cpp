#include "python/errors/error_registration.hpp"
#include "python/submodules/provider_objects.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

void register_prompt_module(PyObject* prompt) {
  register_error_classes(prompt);
  add_prompt_classes(prompt);
  add_provider_request_classes(prompt);
}

// The prompt and provider settings classes come with the prompt layer.
void add_prompt_classes(PyObject* /*module*/) {}

}  // namespace velk::python
