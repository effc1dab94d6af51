#pragma once

// The steps the built-in data interfaces share: the source checks, writing
// the artifact through its temporary sibling, the column count and the
// returned statistics.

#include <Python.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>

#include "python/binding/ref.hpp"
#include "python/data/artifact_files.hpp"
#include "python/data/data_classes.hpp"
#include "python/data/data_detection.hpp"
#include "python/data/interface_metadata.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {

// The held data; DataValidation `message` when there is none.
PyObject* require_source(const DataSource& source, std::string_view message);

// Refuses data detected as another kind: DataUnknownDataType "expected
// <expected>" (or detection's own refusal).
void require_data_kind(PyObject* source, DataInterfaceKind kind, std::string_view expected);

// The number of columns of a frame, table or Parquet source, as the kind
// lists them.
std::uint64_t interface_column_count(DataInterfaceKind kind, PyObject* source);

// Creates the artifact's directory, runs write(temporary path) and moves
// the written file into place. A Python failure of the write is the
// VelkError it stands for; the old artifact then stays as it was.
template <class Write>
void write_artifact(const std::filesystem::path& artifact, Write&& write) {
  create_artifact_dir(artifact);
  ArtifactWrite file(artifact);
  converting_python_errors([&] {
    std::forward<Write>(write)(file.temporary());
    return 0;
  });
  file.commit();
}

// The `DataStats` object of the written artifact.
Ref artifact_stats(const std::filesystem::path& artifact, std::uint64_t column_count);

}  // namespace velk::python
