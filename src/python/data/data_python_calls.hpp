#pragma once

// The Python calls the data interfaces make: imports, calls with a
// `pathlib.Path` of an artifact, attribute and item reads. Each returns a
// new reference or throws the raised exception as PythonError.

#include <filesystem>
#include <string_view>

#include "python/binding/ref.hpp"

namespace velk::python {

Ref import_python_module(std::string_view name);

// `pathlib.Path(<path>)`.
Ref python_path(const std::filesystem::path& path);

// `<object>.<name>(pathlib.Path(path), **kwargs)`; kwargs may be null.
Ref call_with_path_and_kwargs(PyObject* object, std::string_view name, const std::filesystem::path& path,
                              PyObject* kwargs);

// `<object>.<name>(value, pathlib.Path(path), **kwargs)`; kwargs may be null.
Ref call_with_value_and_path(PyObject* object, std::string_view name, PyObject* value,
                             const std::filesystem::path& path, PyObject* kwargs);

// `<object>.<name>(pathlib.Path(path), value, **kwargs)`; kwargs may be null.
Ref call_with_path_and_value(PyObject* object, std::string_view name, const std::filesystem::path& path,
                             PyObject* value, PyObject* kwargs);

// `<object>.<name>(*arguments)`.
Ref call_method_with(PyObject* object, std::string_view name, std::initializer_list<PyObject*> arguments);

// `<object>[<key>]`.
Ref py_get_item(PyObject* object, std::string_view key);

// A new dict of text keys in the given order.
Ref keyword_dict(std::initializer_list<std::pair<std::string_view, Ref>> members);

}  // namespace velk::python
