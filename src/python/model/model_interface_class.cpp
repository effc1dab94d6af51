// The Python base class `ModelInterface` of velk.model, which every built-in
// interface derives from and which Python code subclasses for models of its
// own kind.
#include <string>

#include "python/binding/argument_binder.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/data/data_arguments.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_errors.hpp"

namespace velk::python {
namespace {

ModelInterfaceObject make_model_interface(VarArgs /*args*/, VarKwargs /*kwargs*/) { return ModelInterfaceObject{}; }

// `__init__` takes any arguments, so that a subclass's own initialiser may
// call it with or without them.
int model_interface_init(PyObject* self, PyObject* /*args*/, PyObject* /*kwargs*/) noexcept {
  return guarded_status([&] { ExclusiveBorrow<ModelInterfaceObject> borrow(self); });
}

const std::string& model_interface_kind(const ModelInterfaceObject& object) { return object.kind; }

void base_save(const ModelInterfaceObject& /*object*/, FileSystemPath /*path*/,
               std::optional<KeywordDict> /*save_kwargs*/) {
  throw model_validation_error("ModelInterface.save must be implemented by a concrete interface");
}

void base_load(ModelInterfaceObject& /*object*/, FileSystemPath /*path*/, std::optional<KeywordDict> /*load_kwargs*/) {
  throw model_validation_error("ModelInterface.load must be implemented by a concrete interface");
}

// `cls()`: the class rebuilt without arguments; its refusal names the
// raised exception.
struct FromMetadataBody {
  static std::string_view owner() { return "ModelInterface"; }
  static Ref run(PyObject* cls, const BoundArguments& /*bound*/) {
    Ref instance = Ref::steal(PyObject_CallNoArgs(cls));
    if (instance) return instance;
    try {
      PythonError::throw_pending();
    } catch (const PythonError& error) {
      throw model_validation_error(
          "custom ModelInterface class could not be reconstructed from metadata with the default from_metadata "
          "implementation; override from_metadata(cls, metadata): " +
          exception_text(error.value()));
    }
  }
};

}  // namespace

template <>
const ClassSpec& class_spec<ModelInterfaceObject>() {
  static const ClassSpec spec = [] {
    ClassSpec built =
        ClassBuilder<ModelInterfaceObject>(
            "ModelInterface", "velk.model",
            "Base class for Python model interfaces.\n\nSubclass this class to provide custom Python-only model "
            "materialization.\nCustom subclasses must override `save` and `load`; the base\nimplementations raise "
            "validation errors so missing overrides fail loudly.")
            .constructor<"__new__(*args, **kwargs)", &make_model_interface>()
            .initializer<&model_interface_init>()
            .getter<&model_interface_kind>("kind", "Return the stable interface kind used in `ModelCard` metadata.")
            .method<"save(path, save_kwargs=None)", &base_save>(
                "Save custom model bytes into a local `ModelCard` artifact directory.")
            .method<"load(path, load_kwargs=None)", &base_load>(
                "Load custom model bytes from a local `ModelCard` artifact directory.")
            .build();
    built.methods.push_back(EntryPoints<kSignatureOf<"from_metadata(metadata)">, FromMetadataBody>::entry(
        "Build an interface instance from serialized `ModelCard` metadata.", Receiver::type, METH_CLASS));
    return built;
  }();
  return spec;
}

}  // namespace velk::python
