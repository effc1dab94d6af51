#pragma once

// The PyTorch calls the Torch and Lightning interfaces share. Each returns
// a new reference or throws the raised exception as PythonError.

#include <Python.h>

#include <filesystem>

#include "python/binding/ref.hpp"

namespace velk::python {

// `model.load_state_dict(state_dict)`.
Ref call_load_state_dict(PyObject* model, PyObject* state_dict);

// `torch.load(path, map_location="cpu", weights_only=True)`: tensors and
// plain containers only, never arbitrary pickled objects.
Ref torch_load_weights(const std::filesystem::path& file);

}  // namespace velk::python
