#include "python/model/sample_input_classification.hpp"

#include <array>
#include <string>
#include <string_view>

#include "python/binding/module.hpp"
#include "python/binding/python_error.hpp"
#include "python/data/data_detection.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {
namespace {

using spec::SampleInputKind;

struct LibraryClass {
  std::string_view module;
  std::string_view name;
  SampleInputKind kind;
};

constexpr std::array<LibraryClass, 6> kLibraryClasses{{
    {"pandas", "DataFrame", SampleInputKind::Pandas},
    {"polars", "DataFrame", SampleInputKind::Polars},
    {"pyarrow", "Table", SampleInputKind::Arrow},
    {"numpy", "ndarray", SampleInputKind::Numpy},
    {"torch", "Tensor", SampleInputKind::Torch},
    {"tensorflow", "Tensor", SampleInputKind::Tf},
}};

std::string class_qualname(PyObject* value) {
  return converting_python_errors([&] {
    Ref qualname = get_attribute(reinterpret_cast<PyObject*>(Py_TYPE(value)), "__qualname__");
    return std::string(utf8_view(qualname.get()));
  });
}

}  // namespace

SampleInputKind classify_sample_input(PyObject* value) {
  if (value == nullptr || value == Py_None) return SampleInputKind::None;
  for (const LibraryClass& library : kLibraryClasses) {
    if (python_type_matches(value, library.module, library.name)) return library.kind;
  }
  if (PyDict_Check(value)) return SampleInputKind::Dict;
  if (PyList_Check(value)) return SampleInputKind::List;
  if (PyTuple_Check(value)) return SampleInputKind::Tuple;
  if (PyUnicode_Check(value)) return SampleInputKind::Str;
  throw spec::VelkError(
      spec::VelkErrorKind::ModelValidation,
      "unsupported sample input shape; pass a DataFrame, Table, ndarray, tensor, dict, list, tuple, str, or None",
      Json{{"kind", class_qualname(value)}});
}

}  // namespace velk::python
