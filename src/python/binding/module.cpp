#include "python/binding/module.hpp"

#include <string>

#include "python/binding/type_registry.hpp"

namespace velk::python {
namespace {

Ref text(std::string_view value) {
  return Ref::checked(PyUnicode_FromStringAndSize(value.data(), static_cast<Py_ssize_t>(value.size())));
}

// The module's `__all__`, created as an empty list when absent.
Ref all_list(PyObject* module) {
  Ref all = Ref::steal(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    if (PyErr_ExceptionMatches(PyExc_AttributeError) == 0) PythonError::throw_pending();
    PyErr_Clear();
    all = Ref::checked(PyList_New(0));
    if (PyObject_SetAttrString(module, "__all__", all.get()) != 0) PythonError::throw_pending();
  }
  if (!PyList_Check(all.get())) throw_not_an_instance(all.get(), "list");
  return all;
}

}  // namespace

void add_to_module(PyObject* module, std::string_view name, const Ref& value) {
  Ref key = text(name);
  if (PyList_Append(all_list(module).get(), key.get()) != 0) PythonError::throw_pending();
  if (PyObject_SetAttr(module, key.get(), value.get()) != 0) PythonError::throw_pending();
}

Ref new_module(std::string_view name) { return Ref::checked(PyModule_New(std::string(name).c_str())); }

void add_submodule(PyObject* parent, const Ref& submodule) {
  Ref name = Ref::checked(PyModule_GetNameObject(submodule.get()));
  add_to_module(parent, utf8_view(name.get()), submodule);
}

void insert_into_sys_modules(std::string_view full_name, const Ref& module) {
  Ref sys = Ref::checked(PyImport_ImportModule("sys"));
  Ref modules = get_attribute(sys.get(), "modules");
  if (PyObject_SetItem(modules.get(), text(full_name).get(), module.get()) != 0) PythonError::throw_pending();
}

Ref downcast_module(Ref object) {
  if (!PyModule_Check(object.get())) throw_not_an_instance(object.get(), "module");
  return object;
}

Ref get_attribute(PyObject* object, std::string_view name) {
  return Ref::checked(PyObject_GetAttr(object, text(name).get()));
}

void add_function(PyObject* module, const MethodEntry& entry) {
  Ref module_name = Ref::checked(PyModule_GetNameObject(module));
  auto* definition = const_cast<PyMethodDef*>(&entry.definition());
  Ref function = Ref::checked(PyCFunction_NewEx(definition, module, module_name.get()));
  add_to_module(module, entry.definition().ml_name, function);
  register_module_function(std::string(utf8_view(module_name.get())), entry);
}

}  // namespace velk::python
