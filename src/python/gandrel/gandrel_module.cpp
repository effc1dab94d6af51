#include "python/gandrel/gandrel_class.hpp"
#include "python/gandrel/table_config_class.hpp"
#include "python/submodules/submodules.hpp"

namespace velk::python {

void register_gandrel_classes(PyObject* gandrel) {
  add_class<GandrelObject>(gandrel);
  add_class<TableConfigObject>(gandrel);
}

}  // namespace velk::python
