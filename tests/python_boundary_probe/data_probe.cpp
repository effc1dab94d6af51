#include "data_probe.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/record/record.hpp"
#include "python/binding/binding.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/convert/json_into_python.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/artifact_files.hpp"
#include "python/data/data_card_metadata_class.hpp"
#include "python/data/data_classes.hpp"
#include "python/data/data_detection.hpp"
#include "python/data/field_spec_class.hpp"
#include "python/data/interface_dispatch.hpp"
#include "python/data/interface_metadata.hpp"
#include "python/data/schema_inference.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/model_data/data_artifact_path.hpp"
#include "spec/model_data/dtype_normalisation.hpp"

namespace velk::boundary_probe {
namespace {

using python::Ref;

std::string data_normalize_dtype(std::string library, std::string dtype) {
  return spec::normalize_dtype(library, dtype);
}

std::string data_detect_kind(PyObject* object) {
  return std::string(python::data_interface_kind_name(python::detect_data_interface_kind(object)));
}

bool data_type_matches(PyObject* object, std::string module, std::string name) {
  return python::python_type_matches(object, module, name);
}

Ref data_infer_schema(std::string kind, PyObject* data) {
  Json fields = Json::array();
  for (const spec::FieldSpec& field : python::infer_data_schema(kind, data)) {
    fields.push_back(python::field_spec_to_json_value(field));
  }
  return python::json_value_into_python(fields);
}

std::optional<std::string> data_jsonl_compression(std::string path) {
  const std::optional<std::string_view> compression = python::jsonl_compression_from_path(path);
  return compression ? std::optional<std::string>(*compression) : std::nullopt;
}

bool data_directory_has_image(python::FileSystemPath path) { return python::directory_has_image(path.path); }

std::string data_artifact_path(PyObject* record, python::FileSystemPath directory) {
  const auto interface = record::read_from_value<spec::DataInterface>(python::py_to_json_value(record));
  return spec::data_artifact_path(interface, directory.path).string();
}

Ref data_stats_for_file(python::FileSystemPath path, std::uint64_t column_count) {
  return python::data_stats_into_python(python::data_stats_for_file(path.path, column_count));
}

Ref data_dispatch_roundtrip(PyObject* object) {
  return python::data_interface_to_python(python::extract_data_interface(object));
}

Ref data_interface_record(PyObject* object) {
  return python::data_interface_to_py_dict(python::live_data_interface_to_spec(python::extract_data_interface(object)));
}

std::optional<std::string> data_first_text_attr(PyObject* object, std::vector<std::string> names) {
  return python::first_text_attr(object, std::vector<std::string_view>(names.begin(), names.end()));
}

// A holder made as the Data card makes it: the members of a spec dict, and
// card references read from their dicts.
Ref data_card_metadata(PyObject* spec_dict, PyObject* card_refs) {
  auto data_spec = record::read_from_value<spec::DataSpec>(python::py_to_json_value(spec_dict));
  python::DataCardMetadata metadata{
      std::move(data_spec.interface),
      std::move(data_spec.schema),
      record::read_from_value<std::vector<spec::CardRef>>(python::py_to_json_value(card_refs)),
      std::move(data_spec.splits),
      std::move(data_spec.target_columns),
      std::move(data_spec.sql),
      std::move(data_spec.stats)};
  return python::data_card_metadata_into_python(std::move(metadata));
}

}  // namespace

void add_data_probe(PyObject* module) {
  using python::function;
  static const python::MethodEntry entries[] = {
      function<"data_normalize_dtype(library, dtype)", &data_normalize_dtype>("normalize_dtype"),
      function<"data_detect_kind(data)", &data_detect_kind>("detect_data_interface_kind, as the kind's name"),
      function<"data_type_matches(data, module, name)", &data_type_matches>("python_type_matches"),
      function<"data_infer_schema(kind, data)", &data_infer_schema>("infer_data_schema, as field dicts"),
      function<"data_jsonl_compression(path)", &data_jsonl_compression>("jsonl_compression_from_path"),
      function<"data_directory_has_image(path)", &data_directory_has_image>("directory_has_image"),
      function<"data_artifact_path(record, directory)", &data_artifact_path>("data_artifact_path of a record dict"),
      function<"data_stats_for_file(path, column_count)", &data_stats_for_file>("data_stats_for_file"),
      function<"data_dispatch_roundtrip(interface)", &data_dispatch_roundtrip>(
          "data_interface_to_python of extract_data_interface"),
      function<"data_interface_record(interface)", &data_interface_record>(
          "the spec record of extract_data_interface, as a dict"),
      function<"data_first_text_attr(data, names)", &data_first_text_attr>("first_text_attr"),
      function<"data_card_metadata(spec, card_refs)", &data_card_metadata>("a DataCardMetadata holder"),
  };
  for (const python::MethodEntry& entry : entries) python::add_function(module, entry);
  // The probe's own class objects, which its dispatch functions recognise.
  python::register_data_classes(module);
  python::add_data_card_metadata_class(module);
}

}  // namespace velk::boundary_probe
