#include "python/data/data_classes.hpp"

#include "python/binding/module.hpp"
#include "python/data/dim_class.hpp"
#include "python/data/field_spec_class.hpp"
#include "python/data/split_class.hpp"

namespace velk::python {

// The interface classes first (the base before the classes derived from
// it), then the schema classes and the statistics.
void register_data_classes(PyObject* module) {
  add_class<DataInterfaceObject>(module);
  add_class<PandasInterfaceObject>(module);
  add_class<PolarsInterfaceObject>(module);
  add_class<ArrowInterfaceObject>(module);
  add_class<ParquetInterfaceObject>(module);
  add_class<NumpyInterfaceObject>(module);
  add_class<TorchDataInterfaceObject>(module);
  add_class<SqlInterfaceObject>(module);
  add_class<JsonlInterfaceObject>(module);
  add_class<ImageInterfaceObject>(module);
  add_class<TextInterfaceObject>(module);
  add_class<HuggingfaceInterfaceObject>(module);
  add_class<spec::Dim>(module);
  add_class<spec::FieldSpec>(module);
  add_class<spec::DataSchema>(module);
  // The split rules of a Data card.
  add_class<spec::SplitStrategy>(module);
  add_class<spec::DataStats>(module);
}

}  // namespace velk::python
