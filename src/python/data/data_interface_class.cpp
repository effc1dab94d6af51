// The Python base class `DataInterface` of velk.data, which every built-in
// interface derives from and which Python code subclasses for data of its
// own kind.
#include <string>

#include "python/binding/argument_binder.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/data_classes.hpp"
#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

DataInterfaceObject make_data_interface(VarArgs /*args*/, VarKwargs /*kwargs*/) { return DataInterfaceObject{}; }

// `__init__` takes any arguments, so that a subclass's own initialiser may
// call it with or without them.
int data_interface_init(PyObject* self, PyObject* /*args*/, PyObject* /*kwargs*/) noexcept {
  return guarded_status([&] { ExclusiveBorrow<DataInterfaceObject> borrow(self); });
}

const std::string& data_interface_kind(const DataInterfaceObject& object) { return object.kind; }

Ref base_save(const DataInterfaceObject& /*object*/, FileSystemPath /*path*/,
              std::optional<KeywordDict> /*save_kwargs*/) {
  throw data_validation_error("DataInterface.save must be implemented by a concrete interface");
}

Ref base_load(DataInterfaceObject& /*object*/, FileSystemPath /*path*/, std::optional<KeywordDict> /*load_kwargs*/) {
  throw data_validation_error("DataInterface.load must be implemented by a concrete interface");
}

// `cls()`: the class rebuilt without arguments; its refusal names the
// raised exception.
struct FromMetadataBody {
  static std::string_view owner() { return "DataInterface"; }
  static Ref run(PyObject* cls, const BoundArguments& /*bound*/) {
    Ref instance = Ref::steal(PyObject_CallNoArgs(cls));
    if (instance) return instance;
    try {
      PythonError::throw_pending();
    } catch (const PythonError& error) {
      throw data_validation_error(
          "custom DataInterface class could not be reconstructed from metadata with the default from_metadata "
          "implementation; override from_metadata(cls, metadata): " +
          exception_text(error.value()));
    }
  }
};

}  // namespace

template <>
const ClassSpec& class_spec<DataInterfaceObject>() {
  static const ClassSpec spec = [] {
    ClassSpec built =
        ClassBuilder<DataInterfaceObject>(
            "DataInterface", "velk.data",
            "Base class for Python data interfaces.\n\nCustom subclasses must override `save` and `load`; the base "
            "implementations raise validation errors.")
            .constructor<"__new__(*args, **kwargs)", &make_data_interface>()
            .initializer<&data_interface_init>()
            .getter<&data_interface_kind>("kind", "Return the stable interface kind used in `DataCard` metadata.")
            .method<"save(path, save_kwargs=None)", &base_save>(
                "Save the interface's data under `path`; concrete interfaces override it.")
            .method<"load(path, load_kwargs=None)", &base_load>(
                "Load the interface's data from `path`; concrete interfaces override it.")
            .build();
    built.methods.push_back(EntryPoints<kSignatureOf<"from_metadata(metadata)">, FromMetadataBody>::entry(
        "Instantiate the class with no arguments; override it for classes that need arguments.", Receiver::type,
        METH_CLASS));
    return built;
  }();
  return spec;
}

}  // namespace velk::python
