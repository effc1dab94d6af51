#pragma once

// The Python class `HydratedArtifact` of velk.state: an immutable
// descriptor of one verified local artifact of a hydrated card.

#include <Python.h>

#include <cstdint>
#include <optional>
#include <string>

#include "python/binding/binding.hpp"

namespace velk::python {

struct HydratedArtifactObject {
  std::string relative_path;
  std::string local_path;  // absolute, inside the bundle
  std::string sha256;      // padded standard base64, as the bundle stores it
  std::uint64_t size_bytes = 0;
  std::optional<std::string> content_type;
};

template <>
const ClassSpec& class_spec<HydratedArtifactObject>();

void add_hydrated_artifact_class(PyObject* module);

}  // namespace velk::python
