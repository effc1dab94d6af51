#include "python/submodules/submodules.hpp"
#include "python/submodules/velk_client_class.hpp"

namespace velk::python {

void register_client_module(PyObject* client) { add_velk_client_class(client); }

}  // namespace velk::python
