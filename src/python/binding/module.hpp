#pragma once

#include <Python.h>

#include <string_view>

#include "python/binding/class_spec.hpp"
#include "python/binding/guard.hpp"
#include "python/binding/instance.hpp"
#include "python/binding/python_error.hpp"
#include "python/binding/ref.hpp"
#include "python/binding/type_name.hpp"

namespace velk::python {

// Adds a name to a module: appends it to the module's `__all__` (created
// empty when absent), then sets the attribute. `__all__` thus lists the
// module's contents in the order they were added.
void add_to_module(PyObject* module, std::string_view name, const Ref& value);

// A new, empty module object.
Ref new_module(std::string_view name);

// Adds a submodule to its parent under its own `__name__` (its short name).
void add_submodule(PyObject* parent, const Ref& submodule);

// Stores the module in `sys.modules` under its full dotted name, replacing
// any entry of that name.
void insert_into_sys_modules(std::string_view full_name, const Ref& module);

// The object as a module, else "'<type>' object is not an instance of 'module'".
Ref downcast_module(Ref object);

// The attribute of an object.
Ref get_attribute(PyObject* object, std::string_view name);

// Adds a function object for the entry, bound to the module (its
// `__module__` is the module's name). The entry must be kept in static
// storage: the function points into it.
void add_function(PyObject* module, const MethodEntry& entry);

// Adds the class of native type T under its class name.
template <class T>
void add_class(PyObject* module) {
  add_to_module(module, class_spec<T>().name, Ref::borrow(reinterpret_cast<PyObject*>(type_object<T>())));
}

// The exec slot of a module definition: runs Exec(module) under the guard.
template <void (*Exec)(PyObject* module)>
int module_exec(PyObject* module) noexcept {
  return guarded_status([&] {
    if (module == nullptr) PythonError::throw_pending();
    if (!PyModule_Check(module)) throw_not_an_instance(module, "module");
    Exec(module);
  });
}

template <void (*Exec)(PyObject* module)>
void* exec_slot() {
  return reinterpret_cast<void*>(&module_exec<Exec>);
}

}  // namespace velk::python
