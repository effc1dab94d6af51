#include "python/data/data_detection.hpp"

#include <array>
#include <system_error>

#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"
#include "python/binding/python_error.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/data/interface_errors.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {
namespace {

constexpr std::array<std::string_view, 12> kKindNames = {
    "Pandas", "Polars", "Arrow", "Parquet", "Numpy", "Torch", "Sql", "Jsonl", "Image", "Text", "Huggingface", "Custom"};

constexpr std::array<std::string_view, 8> kImageExtensions = {"jpg", "jpeg", "png",  "gif",
                                                              "bmp", "tif",  "tiff", "webp"};

constexpr int kImageSearchDepth = 4;

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The text after the last "." of the file name, unless that dot begins the name.
std::optional<std::string> extension_of(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return ascii_lower(name.substr(dot + 1));
}

bool class_module_in_package(PyObject* type, std::string_view root) {
  Ref module = get_attribute(type, "__module__");
  if (!PyUnicode_Check(module.get())) throw_not_an_instance(module.get(), "PyString");
  const std::string_view text = utf8_view(module.get());
  return text == root || (text.size() > root.size() && text.substr(0, root.size()) == root && text[root.size()] == '.');
}

bool type_matches(PyObject* object, std::string_view module_path, std::string_view class_name) {
  const std::string_view root = module_path.substr(0, module_path.find('.'));
  Ref mro = get_attribute(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__mro__");
  const Py_ssize_t count = PyTuple_Size(mro.get());
  if (count < 0) PythonError::throw_pending();
  bool matched = false;
  for (Py_ssize_t index = 0; index < count && !matched; ++index) {
    matched = class_module_in_package(PyTuple_GetItem(mro.get(), index), root);
  }
  if (!matched) return false;
  Ref module;
  try {
    module = import_python_module(module_path);
  } catch (const PythonError& error) {
    if (error.is_exactly(PyExc_ModuleNotFoundError)) return false;
    throw;
  }
  Ref type = get_attribute(module.get(), class_name);
  const int instance = PyObject_IsInstance(object, type.get());
  if (instance < 0) PythonError::throw_pending();
  return instance == 1;
}

bool is_existing_directory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::status(path, error));
}

}  // namespace

std::string_view data_interface_kind_name(DataInterfaceKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

bool python_type_matches(PyObject* object, std::string_view module_path, std::string_view class_name) {
  return converting_python_errors([&] { return type_matches(object, module_path, class_name); });
}

bool is_path_like(PyObject* object) {
  if (PyUnicode_Check(object)) return true;
  return converting_python_errors([&] {
    Ref attribute = Ref::steal(PyObject_GetAttrString(object, "__fspath__"));
    if (!attribute) {
      if (PyErr_ExceptionMatches(PyExc_AttributeError) != 0) {
        PyErr_Clear();
        return false;
      }
      PythonError::throw_pending();
    }
    Ref text = Ref::steal(PyOS_FSPath(object));
    if (!text) PyErr_Clear();
    return static_cast<bool>(text);
  });
}

std::string path_text(PyObject* object) {
  return converting_python_errors([&] {
    if (PyUnicode_Check(object)) return std::string(utf8_view(object));
    Ref text = Ref::checked(PyOS_FSPath(object));
    return FromPython<std::string>::convert(text.get());
  });
}

bool is_parquet_path(std::string_view path) { return extension_of(std::filesystem::path(path)) == "parquet"; }

std::optional<std::string_view> jsonl_compression_from_path(std::string_view path) {
  const std::filesystem::path file(path);
  const std::optional<std::string> extension = extension_of(file);
  if (!extension) return std::nullopt;
  if (*extension == "jsonl") return "none";
  if (*extension != "gz" && *extension != "zst") return std::nullopt;
  if (extension_of(file.filename().stem()) != "jsonl") return std::nullopt;
  return *extension == "gz" ? "gzip" : "zstd";
}

bool directory_has_image(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::recursive_directory_iterator entries(
      directory, std::filesystem::directory_options::skip_permission_denied, error);
  if (error) return false;
  for (auto end = std::filesystem::recursive_directory_iterator(); entries != end; entries.increment(error)) {
    if (error) return false;
    const std::filesystem::directory_entry& entry = *entries;
    std::error_code kind_error;
    if (entry.is_directory(kind_error) && !entry.is_symlink(kind_error)) {
      if (entries.depth() + 1 >= kImageSearchDepth) entries.disable_recursion_pending();
      continue;
    }
    const std::optional<std::string> extension = extension_of(entry.path());
    if (!extension) continue;
    for (std::string_view image : kImageExtensions) {
      if (*extension == image) return true;
    }
  }
  return false;
}

DataInterfaceKind detect_data_interface_kind(PyObject* object) {
  struct ClassTest {
    std::string_view module;
    std::string_view name;
    DataInterfaceKind kind;
  };
  static constexpr std::array<ClassTest, 6> kClassTests = {{
      {"pandas", "DataFrame", DataInterfaceKind::Pandas},
      {"polars", "DataFrame", DataInterfaceKind::Polars},
      {"pyarrow", "Table", DataInterfaceKind::Arrow},
      {"numpy", "ndarray", DataInterfaceKind::Numpy},
      {"torch", "Tensor", DataInterfaceKind::Torch},
      {"datasets", "Dataset", DataInterfaceKind::Huggingface},
  }};
  for (const ClassTest& test : kClassTests) {
    if (python_type_matches(object, test.module, test.name)) return test.kind;
  }
  if (PyDict_Check(object)) return DataInterfaceKind::Sql;
  if (is_path_like(object)) {
    const std::string path = path_text(object);
    if (is_parquet_path(path)) return DataInterfaceKind::Parquet;
    if (jsonl_compression_from_path(path)) return DataInterfaceKind::Jsonl;
    if (is_existing_directory(path)) {
      return directory_has_image(path) ? DataInterfaceKind::Image : DataInterfaceKind::Text;
    }
  }
  throw unknown_data_type_error("DataCard requires a supported data object, SQL dictionary, or data path");
}

}  // namespace velk::python
