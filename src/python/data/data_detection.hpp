#pragma once

// What kind of data a Python object holds, told without importing a
// library the object does not come from, and the path tests behind it.

#include <Python.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velk::python {

// The interface kinds, in the order of the interface record's variants.
enum class DataInterfaceKind {
  Pandas,
  Polars,
  Arrow,
  Parquet,
  Numpy,
  Torch,
  Sql,
  Jsonl,
  Image,
  Text,
  Huggingface,
  Custom
};

// "Pandas", "Polars", ... "Custom".
std::string_view data_interface_kind_name(DataInterfaceKind kind);

// Whether the object is an instance of `<module_path>.<class_name>`. A class
// of the object's MRO must come from the module's top-level package before
// anything is imported; a module that is not installed gives false. Python
// failures are thrown as the VelkError they stand for.
bool python_type_matches(PyObject* object, std::string_view module_path, std::string_view class_name);

// The kind of a data object, SQL dictionary or data path; anything else is
// DataUnknownDataType "DataCard requires a supported data object, SQL
// dictionary, or data path".
DataInterfaceKind detect_data_interface_kind(PyObject* object);

// A str, or an object whose os.fspath() succeeds.
bool is_path_like(PyObject* object);
// The str itself, or os.fspath() of the object, which must be a str.
std::string path_text(PyObject* object);

bool is_parquet_path(std::string_view path);
// "none", "gzip" or "zstd" for a JSON Lines path; nothing for another path.
std::optional<std::string_view> jsonl_compression_from_path(std::string_view path);
// Whether an image file stands in the tree, down to depth 4.
bool directory_has_image(const std::filesystem::path& directory);

}  // namespace velk::python
