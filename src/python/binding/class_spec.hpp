#pragma once

#include <Python.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "python/binding/ref.hpp"

namespace velk::python {

// One method table entry whose name and docstring it owns; copies share the
// texts, so the definition stays valid wherever the entry is kept.
class MethodEntry {
 public:
  MethodEntry(std::string name, PyCFunction function, int flags, std::string doc);

  const PyMethodDef& definition() const noexcept { return definition_; }

 private:
  std::shared_ptr<const std::string> name_;
  std::shared_ptr<const std::string> doc_;
  PyMethodDef definition_;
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
  bool from_record = false;  // generated from a record's declaration
};

// A class attribute, computed once when the type object is created; `make`
// receives the new type (so an attribute may be an instance of it).
struct ClassAttribute {
  std::string name;
  Ref (*make)(PyTypeObject* type) = nullptr;
};

// Everything the type object of a native class is made from.
struct ClassSpec {
  std::string name;    // the Python class name
  std::string module;  // the class's __module__ text
  std::string doc;     // the full class docstring
  std::size_t basic_size = 0;
  destructor dealloc = nullptr;
  newfunc constructor = nullptr;      // null: the class cannot be instantiated from Python
  bool subclassable = true;           // false: Python code cannot derive a class from it
  PyTypeObject* (*base)() = nullptr;  // the native base class's type; null: object
  traverseproc traverse = nullptr;    // with clear: the class takes part in garbage collection
  inquiry clear = nullptr;
  std::vector<MethodEntry> methods;
  std::vector<PropertyEntry> properties;
  std::vector<ClassAttribute> class_attributes;
  std::vector<PyType_Slot> slots;  // further type slots (length, subscript, comparison, representation)
};

// Creates the type object, which lives for the rest of the process. A failed
// class attribute is a RuntimeError "An error occurred while initializing
// `<class>.<attribute>`" caused by the failure.
PyTypeObject* create_type(const ClassSpec& spec);

// Adds the methods to a class created before, for a layer above the class's
// own that gives it further methods. The entries must outlive the class
// (static storage); a name the class has already is replaced.
void add_methods_to_class(PyTypeObject* type, const std::vector<MethodEntry>& methods);

}  // namespace velk::python
