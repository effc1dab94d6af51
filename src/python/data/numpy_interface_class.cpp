// The Python class `NumpyInterface` of velk.data: one NumPy array saved as
// `data/data.npy` or `data/data.npz` and loaded back with pickle loading
// disabled.
#include <string>
#include <utility>

#include "python/convert/file_system_path.hpp"
#include "python/data/builtin_data_saves.hpp"
#include "python/data/builtin_interface_members.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/data/interface_docs.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/interface_steps.hpp"
#include "python/data/schema_inference.hpp"
#include "spec/model_data/data_artifact_path.hpp"

namespace velk::python {
namespace {

NumpyInterfaceObject make_numpy_interface(Ref data, std::optional<std::string> dtype,
                                          std::optional<std::vector<std::int64_t>> shape, std::string format) {
  std::string normalized = normalize_option_text(format);
  parse_numpy_format(normalized);
  return NumpyInterfaceObject(NumpyState{std::move(normalized), std::move(dtype), std::move(shape), std::move(data)});
}

std::optional<std::string> numpy_dtype(const NumpyInterfaceObject& object) { return object.state_of().dtype; }
std::optional<std::vector<std::int64_t>> numpy_shape_option(const NumpyInterfaceObject& object) {
  return object.state_of().shape;
}
const std::string& numpy_format(const NumpyInterfaceObject& object) { return object.state_of().format; }

Ref no_pickle_kwargs() { return keyword_dict({{"allow_pickle", Ref::borrow(Py_False)}}); }

void numpy_load(NumpyInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  NumpyState& state = object.state_of();
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, path.path);
  require_regular_file(artifact);
  state.source = converting_python_errors([&] {
    Ref numpy = import_python_module("numpy");
    Ref kwargs = no_pickle_kwargs();
    Ref loaded = call_with_path_and_kwargs(numpy.get(), "load", artifact, kwargs.get());
    if (std::get<spec::data_interface::NumpyMeta>(record).format != spec::NumpyFormat::Npz) return loaded;
    Ref value = py_get_item(loaded.get(), "value");
    call_method_with(loaded.get(), "close", {});
    return value;
  });
}

}  // namespace

spec::DataStats stage_data_save(const NumpyState& state, const std::filesystem::path& card_dir, fs::StagedTree& staged,
                                const SaveKeywords& /*save_kwargs*/) {
  PyObject* array = require_source(state.source, "NumpyInterface.save requires a numpy.ndarray");
  require_data_kind(array, DataInterfaceKind::Numpy, "numpy.ndarray");
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, card_dir);
  const spec::NumpyFormat format = std::get<spec::data_interface::NumpyMeta>(record).format;
  // `savez` writes a zip archive, whose headers are written again after the data.
  const FileDigest digest =
      write_artifact(staged, artifact, WriterStream::seekable, [&](const std::filesystem::path& file) {
        Ref numpy = import_python_module("numpy");
        if (format == spec::NumpyFormat::Npz) {
          Ref value = keyword_dict({{"value", Ref::borrow(array)}});
          call_with_path_and_kwargs(numpy.get(), "savez", file, value.get());
        } else {
          Ref kwargs = no_pickle_kwargs();
          call_with_path_and_value(numpy.get(), "save", file, array, kwargs.get());
        }
      });
  return data_stats_of(digest, infer_data_schema("Numpy", array).size());
}

template <>
const ClassSpec& class_spec<NumpyInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<NumpyInterfaceObject>(
          "NumpyInterface", "velk.data",
          "Data interface for NumPy `ndarray` values.\n\n`save` validates a `numpy.ndarray` and writes "
          "`data/data.npy`, or `data/data.npz`\nholding the array under `value`. `load` reads the artifact back with "
          "pickle\nloading disabled.")
          .constructor<"__new__(*, data: object = None, dtype=None, shape=None, format=\"npy\")",
                       &make_numpy_interface>()
          .base<DataInterfaceObject>()
          .getter<&numpy_dtype>("dtype")
          .getter<&numpy_shape_option>("shape")
          .getter<&numpy_format>("format")
          .getter<&has_source<NumpyState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<NumpyState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<NumpyState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &numpy_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
