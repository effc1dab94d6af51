#include "python/binding/module.hpp"
#include "python/errors/error_registration.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

// The configuration classes join the exception classes with the project
// configuration layer.
void register_config_module(PyObject* top) {
  Ref config = new_module("config");
  register_error_classes(config.get());
  add_submodule(top, config);
  insert_into_sys_modules("velk.config", config);
}

}  // namespace velk::python
