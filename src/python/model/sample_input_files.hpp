#pragma once

// The artifact file of a sample input: written by the library its kind
// names (or as JSON or plain text) into the model's artifact directory, and
// read back into a live object.

#include <Python.h>

#include <filesystem>

#include "python/binding/ref.hpp"
#include "spec/model_data/model_spec.hpp"

namespace velk::python {

// Writes `value` as the kind's file inside `directory`, made with its
// missing parents. The file takes its place by a rename, so a failed write
// leaves an earlier file whole. Kind none writes nothing and refuses a held
// value, which it could not write.
void save_sample_input(spec::SampleInputKind kind, PyObject* value, const std::filesystem::path& directory);

// The object the kind's file inside `directory` holds; nothing for kind
// none.
Ref load_sample_input(spec::SampleInputKind kind, const std::filesystem::path& directory);

}  // namespace velk::python
