#pragma once

#include <Python.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "python/binding/ref.hpp"

namespace velk::python {

// The Python types of a callable's parameters and result as a stub writes
// them ("str", "int | None", "list[velk.cards.CardRef]", native classes by
// qualified name), or an empty text where neither the native type nor the
// text signature tells it. Worked out only when the stubs ask for them.
struct CallableTypes {
  std::vector<std::pair<std::string_view, std::string>> parameters;  // by Python name, in order
  std::string result;
};
using CallableTypesOf = CallableTypes (*)();
// The Python type of a property: its getter's result, or for a property
// generated from a record what its closure's member writes.
using TypeTextOf = std::string (*)(const void* closure);

// One method table entry whose name and docstring it owns; copies share the
// texts, so the definition stays valid wherever the entry is kept.
class MethodEntry {
 public:
  // `types` is null for an entry made without a text signature.
  MethodEntry(std::string name, PyCFunction function, int flags, std::string doc, CallableTypesOf types = nullptr);

  const PyMethodDef& definition() const noexcept { return definition_; }
  CallableTypesOf types() const noexcept { return types_; }

 private:
  std::shared_ptr<const std::string> name_;
  std::shared_ptr<const std::string> doc_;
  PyMethodDef definition_;
  CallableTypesOf types_;
};

struct PropertyEntry {
  std::string name;
  std::string doc;
  getter get = nullptr;
  setter set = nullptr;  // null for a read-only property
  // Handed to get and set; lives as long as the type. A property with a
  // setter and no closure gets its name, which the setter's argument errors
  // name.
  void* closure = nullptr;
  bool from_record = false;   // generated from a record's declaration
  TypeTextOf type = nullptr;  // null where the getter's result does not tell it
};

// A class attribute, computed once when the type object is created; `make`
// receives the new type (so an attribute may be an instance of it).
struct ClassAttribute {
  std::string name;
  Ref (*make)(PyTypeObject* type) = nullptr;
};

// Tells native types apart: one address per type, the same in every
// translation unit.
using NativeClassKey = const void*;
template <class T>
inline constexpr char kNativeClassTag = 0;
template <class T>
constexpr NativeClassKey native_class_key() {
  return &kNativeClassTag<T>;
}

// Everything the type object of a native class is made from.
struct ClassSpec {
  std::string name;                       // the Python class name
  std::string module;                     // the class's __module__ text
  std::string doc;                        // the full class docstring
  NativeClassKey native_class = nullptr;  // the native type whose instances it holds
  std::size_t basic_size = 0;
  destructor dealloc = nullptr;
  newfunc constructor = nullptr;  // null: the class cannot be instantiated from Python
  CallableTypesOf constructor_types = nullptr;
  bool subclassable = true;           // false: Python code cannot derive a class from it
  PyTypeObject* (*base)() = nullptr;  // the native base class's type; null: object
  traverseproc traverse = nullptr;    // with clear: the class takes part in garbage collection
  inquiry clear = nullptr;
  std::vector<MethodEntry> methods;
  std::vector<PropertyEntry> properties;
  std::vector<ClassAttribute> class_attributes;
  std::vector<PyType_Slot> slots;  // further type slots (length, subscript, comparison, representation)
};

// Creates the type object, which lives for the rest of the process, and
// enters it into the registry of native classes (python_types.hpp); the spec
// must live as long (class_spec<T>() keeps it in static storage). A failed
// class attribute is a RuntimeError "An error occurred while initializing
// `<class>.<attribute>`" caused by the failure.
PyTypeObject* create_type(const ClassSpec& spec);

// Adds the methods to a class created before, for a layer above the class's
// own that gives it further methods. The entries must outlive the class
// (static storage); a name the class has already is replaced.
void add_methods_to_class(PyTypeObject* type, const std::vector<MethodEntry>& methods);

}  // namespace velk::python
