#pragma once

#include <filesystem>
#include <string_view>

#include "python/binding/conversion.hpp"

namespace velk::python {

// A path given from Python: a str, or an object whose os.fspath() is a str,
// encoded with the file system encoding (escaped bytes given back as bytes).
// Bytes paths are refused.
struct FileSystemPath {
  std::filesystem::path path;
};

template <>
struct FromPython<FileSystemPath> {
  static constexpr std::string_view python_type = "str | os.PathLike[str]";
  static FileSystemPath convert(PyObject* object);
};

}  // namespace velk::python
