#include "python/model/model_classes.hpp"

#include "python/binding/module.hpp"

namespace velk::python {

// The base first, then the framework classes derived from it.
void register_model_classes(PyObject* module) {
  add_class<ModelInterfaceObject>(module);
  add_class<SklearnInterfaceObject>(module);
  add_class<XgboostInterfaceObject>(module);
  add_class<LightgbmInterfaceObject>(module);
  add_class<CatboostInterfaceObject>(module);
  add_class<TorchModelInterfaceObject>(module);
  add_class<LightningInterfaceObject>(module);
  add_class<TensorflowInterfaceObject>(module);
  add_class<HuggingfaceModelInterfaceObject>(module);
}

}  // namespace velk::python
