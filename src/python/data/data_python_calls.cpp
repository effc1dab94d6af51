#include "python/data/data_python_calls.hpp"

#include <string>
#include <utility>

#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"
#include "python/binding/python_error.hpp"

namespace velk::python {

Ref import_python_module(std::string_view name) {
  return Ref::checked(PyImport_ImportModule(std::string(name).c_str()));
}

Ref python_path(const std::filesystem::path& path) {
  Ref pathlib = import_python_module("pathlib");
  Ref path_class = get_attribute(pathlib.get(), "Path");
  Ref text = Ref::checked(PyUnicode_DecodeFSDefault(path.c_str()));
  return Ref::checked(PyObject_CallFunctionObjArgs(path_class.get(), text.get(), nullptr));
}

namespace {

Ref call_with_arguments(PyObject* object, std::string_view name, Ref arguments, PyObject* kwargs) {
  Ref callable = get_attribute(object, name);
  return Ref::checked(PyObject_Call(callable.get(), arguments.get(), kwargs));
}

}  // namespace

Ref call_with_path_and_kwargs(PyObject* object, std::string_view name, const std::filesystem::path& path,
                              PyObject* kwargs) {
  Ref python_file = python_path(path);
  return call_with_arguments(object, name, Ref::checked(PyTuple_Pack(1, python_file.get())), kwargs);
}

Ref call_with_value_and_path(PyObject* object, std::string_view name, PyObject* value,
                             const std::filesystem::path& path, PyObject* kwargs) {
  Ref python_file = python_path(path);
  return call_with_arguments(object, name, Ref::checked(PyTuple_Pack(2, value, python_file.get())), kwargs);
}

Ref call_with_path_and_value(PyObject* object, std::string_view name, const std::filesystem::path& path,
                             PyObject* value, PyObject* kwargs) {
  Ref python_file = python_path(path);
  return call_with_arguments(object, name, Ref::checked(PyTuple_Pack(2, python_file.get(), value)), kwargs);
}

Ref call_method_with(PyObject* object, std::string_view name, std::initializer_list<PyObject*> arguments) {
  Ref tuple = Ref::checked(PyTuple_New(static_cast<Py_ssize_t>(arguments.size())));
  Py_ssize_t index = 0;
  for (PyObject* argument : arguments) {
    Py_INCREF(argument);
    PyTuple_SetItem(tuple.get(), index++, argument);
  }
  return call_with_arguments(object, name, std::move(tuple), nullptr);
}

Ref py_get_item(PyObject* object, std::string_view key) {
  Ref key_object = to_python(key);
  return Ref::checked(PyObject_GetItem(object, key_object.get()));
}

Ref keyword_dict(std::initializer_list<std::pair<std::string_view, Ref>> members) {
  Ref dict = Ref::checked(PyDict_New());
  for (const auto& [key, value] : members) {
    Ref key_object = to_python(key);
    if (PyDict_SetItem(dict.get(), key_object.get(), value.get()) != 0) PythonError::throw_pending();
  }
  return dict;
}

}  // namespace velk::python
