// The Python class `HuggingfaceInterface` of velk.data: a `datasets`
// dataset saved with its own `save_to_disk` into `data/dataset`, or, without
// data, a pinned remote revision named in `data/dataset_pointer.json`.
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "python/convert/file_system_path.hpp"
#include "python/data/artifact_files.hpp"
#include "python/data/builtin_data_saves.hpp"
#include "python/data/builtin_interface_members.hpp"
#include "python/data/data_classes.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/data/document_file.hpp"
#include "python/data/file_manifest.hpp"
#include "python/data/huggingface_pointer.hpp"
#include "python/data/interface_docs.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/tree_digest.hpp"
#include "python/errors/error_from_python.hpp"

namespace velk::python {
namespace {

using std::filesystem::path;

constexpr std::string_view kDatasetPath = "data/dataset";
constexpr std::string_view kPointerPath = "data/dataset_pointer.json";

bool is_pinned_revision(std::string_view revision) {
  if (revision.size() < 7 || revision.size() > 40) return false;
  for (char c : revision) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

HuggingfaceInterfaceObject make_huggingface_interface(Ref data, std::string dataset_id,
                                                      std::optional<std::string> revision,
                                                      std::optional<std::string> split,
                                                      std::optional<std::string> config) {
  if (revision && !is_pinned_revision(*revision)) {
    throw spec::VelkError(spec::VelkErrorKind::DataValidation,
                          "Huggingface revision must be a lowercase hex string between 7 and 40 characters",
                          Json{{"revision", *revision}});
  }
  if (data.get() == Py_None) data = Ref();
  return HuggingfaceInterfaceObject(HuggingfaceDataState{std::move(dataset_id), std::move(revision), std::move(split),
                                                         std::move(config), std::move(data)});
}

const std::string& dataset_id(const HuggingfaceInterfaceObject& object) { return object.state_of().dataset_id; }
std::optional<std::string> revision(const HuggingfaceInterfaceObject& object) { return object.state_of().revision; }
std::optional<std::string> split(const HuggingfaceInterfaceObject& object) { return object.state_of().split; }
std::optional<std::string> config(const HuggingfaceInterfaceObject& object) { return object.state_of().config; }

bool has_metadata(const path& target) {
  std::error_code error;
  static_cast<void>(std::filesystem::status(target, error));
  return !error;
}

void set_item(PyObject* dict, const char* key, const std::string& value) {
  Ref text = to_python(value);
  if (PyDict_SetItemString(dict, key, text.get()) != 0) PythonError::throw_pending();
}

// `load_dataset(path=..., revision=..., split=..., name=...)` of the
// pointer's dataset, split and name only when the pointer has them.
Ref load_remote(const path& pointer_path, PyObject* datasets) {
  const HuggingfacePointer pointer = read_huggingface_pointer(read_document_file(pointer_path));
  return converting_python_errors([&] {
    Ref kwargs = keyword_dict({{"path", to_python(pointer.dataset_id)}, {"revision", to_python(pointer.revision)}});
    if (pointer.split) set_item(kwargs.get(), "split", *pointer.split);
    if (pointer.config) set_item(kwargs.get(), "name", *pointer.config);
    Ref load_dataset = get_attribute(datasets, "load_dataset");
    Ref no_arguments = Ref::checked(PyTuple_New(0));
    return Ref::checked(PyObject_Call(load_dataset.get(), no_arguments.get(), kwargs.get()));
  });
}

void huggingface_load(HuggingfaceInterfaceObject& object, FileSystemPath card_dir,
                      std::optional<KeywordDict> load_kwargs) {
  HuggingfaceDataState& state = object.state_of();
  Ref datasets = converting_python_errors([] { return import_python_module("datasets"); });
  const path pointer = card_dir.path / kPointerPath;
  const path dataset = card_dir.path / kDatasetPath;
  if (!has_metadata(pointer)) {
    if (!has_metadata(dataset)) throw local_io_error("local path does not exist: " + dataset.string());
    state.source = converting_python_errors(
        [&] { return call_with_path_and_kwargs(datasets.get(), "load_from_disk", dataset, nullptr); });
    return;
  }
  if (!read_bool_save_kwarg(load_kwargs, "allow_remote")) {
    throw data_validation_error("Remote HuggingFace load requires load_kwargs.allow_remote=true");
  }
  state.source = load_remote(pointer, datasets.get());
}

}  // namespace

// The library writes a new directory in the staging, which takes the place
// of the dataset saved before whole.
spec::DataStats stage_data_save(const HuggingfaceDataState& state, const std::filesystem::path& card_dir,
                                fs::StagedTree& staged, const SaveKeywords& /*save_kwargs*/) {
  if (state.source) {
    const path dataset = card_dir / kDatasetPath;
    const path saving = staged_directory(staged, dataset);
    converting_python_errors([&] { call_with_path_and_kwargs(state.source.get(), "save_to_disk", saving, nullptr); });
    if (!has_metadata(saving)) throw local_io_error("local path does not exist: " + dataset.string());
    return data_stats_of(digest_file_or_tree(saving), 0);
  }
  if (!state.revision) throw data_validation_error("Huggingface pointer-only save requires a pinned revision");
  const path pointer = card_dir / kPointerPath;
  write_document_file(staged, pointer,
                      write_huggingface_pointer({state.config, state.dataset_id, *state.revision, state.split}));
  return data_stats_of(digest_file_or_tree(staged_file(staged, pointer)), 0);
}

template <>
const ClassSpec& class_spec<HuggingfaceInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<HuggingfaceInterfaceObject>(
          "HuggingfaceInterface", "velk.data",
          "Data interface for Hugging Face `datasets` values.\n\n`save` writes a local dataset to `data/dataset` "
          "when live data is present,\nor a pinned remote pointer to `data/dataset_pointer.json` when only\nmetadata "
          "is available. `load` restores local datasets or requires\n`load_kwargs[\"allow_remote\"] = True` before "
          "loading a remote pointer.")
          .constructor<"__new__(*, data: object = None, dataset_id, revision=None, split=None, config=None)",
                       &make_huggingface_interface>()
          .base<DataInterfaceObject>()
          .getter<&dataset_id>("dataset_id")
          .getter<&revision>("revision")
          .getter<&split>("split")
          .getter<&config>("config")
          .getter<&has_source<HuggingfaceDataState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<HuggingfaceDataState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<HuggingfaceDataState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &huggingface_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
