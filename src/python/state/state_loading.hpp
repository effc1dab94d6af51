#pragma once

// Opening a hydrated bundle as a VelkState: the bundle read without the
// interpreter lock, then the caller's overrides and the card holders.

#include <Python.h>

#include <optional>

#include "client/velk_client.hpp"
#include "python/binding/conversion.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/state/velk_state_class.hpp"

namespace velk::python {

// An argument that must be an instance of collections.abc.Mapping; its
// contents are not read when it is taken.
struct MappingArgument {
  PyObject* mapping = nullptr;  // borrowed from the call
};

template <>
struct FromPython<MappingArgument> {
  static MappingArgument convert(PyObject* object);
};

// Reads the bundle at `path` with the interpreter lock released and gives
// its client slot `client` when one is given; then reads the overrides
// (read_state_overrides) and builds the holders (build_state_holders).
// The first failure is thrown and nothing of the state is kept.
VelkStateObject load_velk_state(const std::filesystem::path& path, std::optional<client::VelkClient> client,
                                PyObject* interfaces, PyObject* load_kwargs, PyObject* trusted_hashes);

}  // namespace velk::python
