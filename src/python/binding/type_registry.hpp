#pragma once

#include <Python.h>

#include <string>
#include <vector>

#include "python/binding/class_spec.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// What the type stubs are made from: the native classes created so far, the
// methods added to classes afterwards and the module functions, each entered
// when it is made. Only pointers (and a module function's module name) are
// kept; the types are worked out when the stubs ask for them. Changed and read
// under the interpreter lock.

// Enters a created class; the spec lives as long as the class.
void register_native_class(const ClassSpec& spec, PyTypeObject* type);

// Enters methods added to a created class; they live as long as the class.
void register_added_methods(PyTypeObject* type, const std::vector<MethodEntry>& methods);

// Enters a module function; the entry lives in static storage.
void register_module_function(std::string module_name, const MethodEntry& entry);

// The Python qualified name ("velk.agent.Agent") of the class created for the
// native type, or an empty text when none was created.
std::string native_class_name(NativeClassKey key);

// The types of every callable and property entered, by qualified name
// ("velk.agent.Agent.run", "velk._velk.timestamp_format"; a constructor is
// "<class>.__new__"): a tuple of a dict from each parameter's name to its
// type and the result's type, each a text or None where not known.
Ref typed_signatures();

// The module function `_typed_signatures()` giving them to the stub writer.
const MethodEntry& typed_signatures_entry();

}  // namespace velk::python
