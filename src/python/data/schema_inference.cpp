#include "python/data/schema_inference.hpp"

#include <utility>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/text/unicode_space.hpp"
#include "python/binding/conversion.hpp"
#include "python/binding/module.hpp"
#include "python/binding/type_name.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/data_detection.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/jsonl_first_line.hpp"
#include "python/data/tensor_payload.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/identity/identifier_rules.hpp"
#include "spec/model_data/dtype_normalisation.hpp"

namespace velk::python {
namespace {

std::string str_of(PyObject* object) {
  Ref text = Ref::checked(PyObject_Str(object));
  return std::string(utf8_view(text.get()));
}

// The (str(name), value) pairs of `mapping.items()`.
std::vector<std::pair<std::string, Ref>> named_items(PyObject* mapping) {
  return converting_python_errors([&] {
    std::vector<std::pair<std::string, Ref>> read;
    Ref items = Ref::checked(PyObject_CallMethod(mapping, "items", nullptr));
    Ref iterator = Ref::checked(PyObject_GetIter(items.get()));
    while (PyObject* next = PyIter_Next(iterator.get())) {
      Ref item = Ref::steal(next);
      if (!PyTuple_Check(item.get())) throw_not_an_instance(item.get(), "PyTuple");
      if (PyTuple_Size(item.get()) < 2) throw_type_error("expected a (name, value) pair");
      read.emplace_back(str_of(PyTuple_GetItem(item.get(), 0)), Ref::borrow(PyTuple_GetItem(item.get(), 1)));
    }
    if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
    return read;
  });
}

// Fields from the (name, dtype) pairs of `mapping.items()`.
std::vector<spec::FieldSpec> fields_from_items(PyObject* mapping, std::string_view library) {
  std::vector<spec::FieldSpec> fields;
  for (auto& [name, dtype] : named_items(mapping)) {
    const std::string text = converting_python_errors([&dtype = dtype] { return str_of(dtype.get()); });
    fields.push_back(schema_field(std::move(name), spec::normalize_dtype(library, text)));
  }
  return fields;
}

std::vector<spec::FieldSpec> pandas_schema_fields(PyObject* data) {
  Ref dtypes = Ref::steal(PyObject_GetAttrString(data, "dtypes"));
  if (!dtypes) {
    if (PyErr_ExceptionMatches(PyExc_AttributeError) == 0)
      converting_python_errors([] { PythonError::throw_pending(); });
    PyErr_Clear();
    throw data_validation_error("PandasInterface data must be a pandas.DataFrame");
  }
  return fields_from_items(dtypes.get(), "pandas");
}

std::vector<spec::FieldSpec> polars_schema_fields(PyObject* data) {
  Ref schema = converting_python_errors([&] { return get_attribute(data, "schema"); });
  return fields_from_items(schema.get(), "polars");
}

std::vector<spec::FieldSpec> arrow_fields_of_schema(PyObject* schema) {
  auto [names, types] = converting_python_errors([&] {
    std::vector<std::string> read_names =
        FromPython<std::vector<std::string>>::convert(get_attribute(schema, "names").get());
    Ref type_list = get_attribute(schema, "types");
    std::vector<std::string> read_types;
    Ref iterator = Ref::checked(PyObject_GetIter(type_list.get()));
    while (PyObject* next = PyIter_Next(iterator.get())) {
      Ref type = Ref::steal(next);
      read_types.push_back(str_of(type.get()));
    }
    if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
    return std::pair(std::move(read_names), std::move(read_types));
  });
  std::vector<spec::FieldSpec> fields;
  const std::size_t count = std::min(names.size(), types.size());
  fields.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    fields.push_back(schema_field(std::move(names[index]), spec::normalize_dtype("pyarrow", types[index])));
  }
  return fields;
}

std::vector<spec::FieldSpec> arrow_schema_fields(PyObject* data) {
  Ref schema = converting_python_errors([&] { return get_attribute(data, "schema"); });
  return arrow_fields_of_schema(schema.get());
}

std::vector<spec::FieldSpec> parquet_schema_fields(PyObject* data) {
  if (!is_path_like(data)) return arrow_schema_fields(data);
  const std::string path = path_text(data);
  Ref schema = converting_python_errors([&] {
    Ref parquet = import_python_module("pyarrow.parquet");
    Ref text = to_python(path);
    return Ref::checked(PyObject_CallMethod(parquet.get(), "read_schema", "O", text.get()));
  });
  return arrow_fields_of_schema(schema.get());
}

std::vector<spec::Dim> fixed_dims(const std::vector<std::int64_t>& lengths) {
  std::vector<spec::Dim> dims;
  dims.reserve(lengths.size());
  for (std::int64_t length : lengths) dims.push_back(spec::Dim::fixed(length));
  return dims;
}

std::vector<spec::FieldSpec> numpy_schema_fields(PyObject* data) {
  const std::string dtype = spec::normalize_dtype("numpy", numpy_dtype_text(data));
  return {schema_field("value", dtype, fixed_dims(numpy_shape(data)))};
}

spec::FieldSpec tensor_field(std::string name, PyObject* tensor) {
  const std::string text = converting_python_errors([&] { return str_of(get_attribute(tensor, "dtype").get()); });
  const std::string dtype = spec::normalize_dtype("torch", text);
  return schema_field(std::move(name), dtype, fixed_dims(numpy_shape(tensor)));
}

// A tensor is one field "value"; a mapping of names to tensors is one field
// per entry, in the mapping's order.
std::vector<spec::FieldSpec> torch_schema_fields(PyObject* data) {
  if (python_type_matches(data, "torch", "Tensor") || !is_tensor_mapping(data)) return {tensor_field("value", data)};
  std::vector<spec::FieldSpec> fields;
  for (auto& [name, value] : named_items(data)) {
    if (!python_type_matches(value.get(), "torch", "Tensor")) throw tensor_mapping_entry_error(name);
    fields.push_back(tensor_field(std::move(name), value.get()));
  }
  return fields;
}

std::string_view json_sample_dtype(const Json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "bool";
  if (value.is_number_integer()) return "int64";
  if (value.is_number()) return "float64";
  if (value.is_string()) return "utf8";
  return "json";
}

std::vector<spec::FieldSpec> jsonl_schema_fields(PyObject* data) {
  Json sample;
  if (is_path_like(data)) {
    const std::string path = path_text(data);
    const std::optional<std::string> line = jsonl_first_line(path, jsonl_compression_from_path(path).value_or("none"));
    if (!line) return {};
    try {
      sample = json::parse_json_text(*line);
    } catch (const ReadError& error) {
      throw json_conversion_error(error.what());
    }
  } else {
    const Json value = converting_python_errors([&] { return str_keyed_json_value(data); });
    if (value.is_array()) {
      if (value.empty()) return {};
      sample = value.front();
    } else {
      sample = value;
    }
  }
  if (!sample.is_object()) return {};
  std::vector<spec::FieldSpec> fields;
  for (const auto& [name, member] : sample.items()) {
    fields.push_back(schema_field(name, std::string(json_sample_dtype(member))));
  }
  return fields;
}

}  // namespace

spec::FieldSpec schema_field(std::string name, std::string dtype, std::vector<spec::Dim> shape) {
  if (!spec::is_valid_identifier(name, 1)) throw invalid_column_name_error(name);
  spec::FieldSpec field;
  field.name = std::move(name);
  field.dtype = std::move(dtype);
  field.shape = std::move(shape);
  return field;
}

std::string numpy_dtype_text(PyObject* array) {
  return converting_python_errors([&] {
    Ref dtype = get_attribute(array, "dtype");
    if (PyUnicode_Check(dtype.get())) return std::string(utf8_view(dtype.get()));
    std::string text = str_of(dtype.get());
    if (text.rfind("datetime64[", 0) == 0) return text;
    Ref type = get_attribute(dtype.get(), "type");
    Ref name = get_attribute(type.get(), "__name__");
    return FromPython<std::string>::convert(name.get());
  });
}

std::vector<std::int64_t> numpy_shape(PyObject* array) {
  return converting_python_errors([&] {
    Ref shape = get_attribute(array, "shape");
    std::vector<std::int64_t> lengths;
    Ref iterator = Ref::checked(PyObject_GetIter(shape.get()));
    while (PyObject* next = PyIter_Next(iterator.get())) {
      Ref length = Ref::steal(next);
      lengths.push_back(FromPython<std::int64_t>::convert(length.get()));
    }
    if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
    return lengths;
  });
}

std::vector<spec::FieldSpec> infer_data_schema(std::string_view kind_name, PyObject* data) {
  if (kind_name == "Pandas") return pandas_schema_fields(data);
  if (kind_name == "Polars") return polars_schema_fields(data);
  if (kind_name == "Arrow") return arrow_schema_fields(data);
  if (kind_name == "Parquet") return parquet_schema_fields(data);
  if (kind_name == "Numpy") return numpy_schema_fields(data);
  if (kind_name == "Torch") return torch_schema_fields(data);
  if (kind_name == "Jsonl") return jsonl_schema_fields(data);
  if (kind_name == "Sql" || kind_name == "Text" || kind_name == "Image" || kind_name == "Huggingface") return {};
  throw unknown_data_type_error("unknown DataCard interface kind: " + std::string(kind_name));
}

}  // namespace velk::python
