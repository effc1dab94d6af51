#include "python/model/model_signature_inference.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "base/text/debug.hpp"
#include "python/binding/python_error.hpp"
#include "python/data/data_detection.hpp"
#include "python/data/schema_inference.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/model_data/dtype_normalisation.hpp"

namespace velk::python {
namespace {

using spec::Dim;
using spec::FieldSpec;

spec::VelkError missing_signature_error(std::string message) {
  return spec::VelkError(spec::VelkErrorKind::ModelMissingSignature, std::move(message));
}

std::vector<FieldSpec> with_batch_shape(std::vector<FieldSpec> fields) {
  for (FieldSpec& field : fields) field.shape = batch_shape(field.shape);
  return fields;
}

FieldSpec text_field(std::vector<Dim> shape) {
  FieldSpec field;
  field.name = "text";
  field.dtype = "utf8";
  field.shape = std::move(shape);
  return field;
}

bool is_nonempty_text_list(PyObject* value) {
  if (!PyList_Check(value) || PyList_Size(value) == 0) return false;
  for (Py_ssize_t index = 0; index < PyList_Size(value); ++index) {
    if (!PyUnicode_Check(PyList_GetItem(value, index))) return false;
  }
  return true;
}

std::vector<Dim> fixed_length_dims(const std::vector<std::int64_t>& lengths) {
  std::vector<Dim> dims;
  dims.reserve(lengths.size());
  for (std::int64_t length : lengths) dims.push_back(Dim::fixed(length));
  return dims;
}

FieldSpec array_entry_field(PyObject* key, PyObject* array) {
  if (!PyUnicode_Check(key)) throw missing_signature_error("dict keys must be strings");
  const std::string name(utf8_view(key));
  if (!python_type_matches(array, "numpy", "ndarray")) {
    throw missing_signature_error("dict value for key " + text::debug_quoted(name) + " is not numpy.ndarray");
  }
  const std::string dtype = spec::normalize_dtype("numpy", numpy_dtype_text(array));
  const std::vector<std::int64_t> lengths = numpy_shape(array);
  if (!spec::is_valid_identifier(name, 1)) {
    throw missing_signature_error("dict key " + text::debug_quoted(name) + " is not a valid field name: " +
                                  std::string(spec::identifier_error_text(spec::IdentifierErrorKind::InvalidToken)));
  }
  FieldSpec field;
  field.name = name;
  field.dtype = dtype;
  field.shape = batch_shape(fixed_length_dims(lengths));
  return field;
}

// The items are taken before the walk; a dict changed by Python code the
// walk runs stops it.
std::vector<FieldSpec> array_dict_fields(PyObject* dict) {
  const Py_ssize_t size = PyDict_Size(dict);
  Ref items = converting_python_errors([&] { return Ref::checked(PyDict_Items(dict)); });
  std::vector<FieldSpec> fields;
  fields.reserve(static_cast<std::size_t>(size));
  for (Py_ssize_t index = 0; index < PyList_Size(items.get()); ++index) {
    PyObject* item = PyList_GetItem(items.get(), index);
    fields.push_back(array_entry_field(PyTuple_GetItem(item, 0), PyTuple_GetItem(item, 1)));
    if (PyDict_Size(dict) != size) {
      converting_python_errors([]() -> int { throw_runtime_error("dictionary changed size during iteration"); });
    }
  }
  return fields;
}

}  // namespace

std::vector<Dim> batch_shape(const std::vector<Dim>& shape) {
  std::vector<std::int64_t> lengths;
  for (const Dim& dim : shape) {
    if (dim.is_fixed()) lengths.push_back(dim.length());
  }
  if (lengths.empty()) return {};
  std::vector<Dim> dims{Dim::dynamic("batch")};
  for (std::size_t index = 1; index < lengths.size(); ++index) dims.push_back(Dim::fixed(lengths[index]));
  return dims;
}

std::vector<FieldSpec> infer_signature_fields(PyObject* value) {
  if (python_type_matches(value, "pandas", "DataFrame")) return infer_data_schema("Pandas", value);
  if (python_type_matches(value, "polars", "DataFrame")) return infer_data_schema("Polars", value);
  if (python_type_matches(value, "pyarrow", "Table")) return infer_data_schema("Arrow", value);
  if (python_type_matches(value, "numpy", "ndarray")) return with_batch_shape(infer_data_schema("Numpy", value));
  if (python_type_matches(value, "torch", "Tensor")) return with_batch_shape(infer_data_schema("Torch", value));
  if (PyDict_Check(value)) return array_dict_fields(value);
  if (is_nonempty_text_list(value)) return {text_field({Dim::dynamic("batch")})};
  if (PyUnicode_Check(value)) return {text_field({})};
  throw missing_signature_error(
      "ModelSignature.from_data requires pandas, polars, pyarrow, numpy, torch, dict[str, numpy.ndarray], list[str], "
      "or str values");
}

}  // namespace velk::python
