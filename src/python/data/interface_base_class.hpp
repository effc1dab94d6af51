#pragma once

// The Python base class that the built-in interfaces of a card kind derive
// from and that Python code subclasses for interfaces of its own:
// `DataInterface` of velk.data and `ModelInterface` of velk.model. Its
// `save` and `load` refuse, for a subclass to override; `from_metadata`
// rebuilds the class without arguments.
//
// `Texts` names the class and describes it:
//   kClass, kModule, kDoc, kKindDoc, kSaveDoc, kLoadDoc, kFromMetadataDoc
//   (std::string_view), kSaveSignature (the text signature of `save`, with
//   the result an override gives), kMetadataType (the Python type of what
//   `from_metadata` receives), and
//   static spec::VelkError refusal(std::string message), the card kind's
//   validation error.

#include <Python.h>

#include <optional>
#include <string>
#include <string_view>

#include "python/binding/argument_binder.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/exception_text.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/data/data_arguments.hpp"

namespace velk::python {

template <class Object, class Texts>
struct InterfaceBaseClass {
  static Object make(VarArgs /*args*/, VarKwargs /*kwargs*/) { return Object{}; }

  // `__init__` takes any arguments, so that a subclass's own initialiser may
  // call it with or without them.
  static int init(PyObject* self, PyObject* /*args*/, PyObject* /*kwargs*/) noexcept {
    return guarded_status([&] { ExclusiveBorrow<Object> borrow(self); });
  }

  static const std::string& kind(const Object& object) { return object.kind; }

  static Ref save(const Object& /*object*/, FileSystemPath /*path*/, std::optional<KeywordDict> /*save_kwargs*/) {
    throw Texts::refusal(std::string(Texts::kClass) + ".save must be implemented by a concrete interface");
  }

  static Ref load(Object& /*object*/, FileSystemPath /*path*/, std::optional<KeywordDict> /*load_kwargs*/) {
    throw Texts::refusal(std::string(Texts::kClass) + ".load must be implemented by a concrete interface");
  }

  // `cls()`: the class rebuilt without arguments; its refusal names the
  // raised exception.
  struct FromMetadataBody {
    static std::string_view owner() { return Texts::kClass; }
    static CallableTypes types() { return {{{"metadata", std::string(Texts::kMetadataType)}}, "Self"}; }
    static Ref run(PyObject* cls, const BoundArguments& /*bound*/) {
      Ref instance = Ref::steal(PyObject_CallNoArgs(cls));
      if (instance) return instance;
      try {
        PythonError::throw_pending();
      } catch (const PythonError& error) {
        throw Texts::refusal("custom " + std::string(Texts::kClass) +
                             " class could not be reconstructed from metadata with the default from_metadata "
                             "implementation; override from_metadata(cls, metadata): " +
                             exception_text(error.value()));
      }
    }
  };

  static ClassSpec build() {
    ClassSpec built =
        ClassBuilder<Object>(std::string(Texts::kClass), std::string(Texts::kModule), std::string(Texts::kDoc))
            .template constructor<"__new__(*args: object, **kwargs: object)", &make>()
            .template initializer<&init>()
            .template getter<&kind>("kind", std::string(Texts::kKindDoc))
            .template method<Texts::kSaveSignature, &save>(Texts::kSaveDoc)
            .template method<"load(path, load_kwargs=None) -> object", &load>(Texts::kLoadDoc)
            .build();
    built.methods.push_back(EntryPoints<kSignatureOf<"from_metadata(metadata)">, FromMetadataBody>::entry(
        Texts::kFromMetadataDoc, Receiver::type, METH_CLASS));
    return built;
  }
};

}  // namespace velk::python
