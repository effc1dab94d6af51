#include "python/model/model_classes.hpp"

#include "python/binding/module.hpp"

namespace velk::python {

// The base first, then the classes derived from it.
void register_model_classes(PyObject* module) { add_class<ModelInterfaceObject>(module); }

}  // namespace velk::python
