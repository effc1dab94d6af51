// The Python class `HuggingfaceInterface` of velk.data: a `datasets`
// dataset saved with its own `save_to_disk` into `data/dataset`, or, without
// data, a pinned remote revision named in `data/dataset_pointer.json`.
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "python/convert/file_system_path.hpp"
#include "python/data/artifact_files.hpp"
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

void remove_tree_or_io_error(const path& tree) {
  std::error_code error;
  std::filesystem::remove_all(tree, error);
  if (error) throw local_io_error(error.message());
}

void rename_or_io_error(const path& from, const path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) throw local_io_error(error.message());
}

bool has_metadata(const path& target) {
  std::error_code error;
  static_cast<void>(std::filesystem::status(target, error));
  return !error;
}

// Puts the saved directory in the dataset's place; the dataset saved before
// goes only once the new one stands there.
void replace_dataset(const path& saved, const path& dataset) {
  const path previous = path(dataset) += ".old";
  remove_tree_or_io_error(previous);
  std::error_code error;
  const bool had_dataset = std::filesystem::exists(std::filesystem::symlink_status(dataset, error));
  if (had_dataset) rename_or_io_error(dataset, previous);
  std::filesystem::rename(saved, dataset, error);
  if (error) {
    std::error_code ignored;
    if (had_dataset) std::filesystem::rename(previous, dataset, ignored);
    throw local_io_error(error.message());
  }
  if (had_dataset) remove_tree_or_io_error(previous);
}

// The library writes into a temporary sibling, so that a failing
// `save_to_disk` leaves the dataset saved before as it was.
FileDigest save_dataset(PyObject* dataset_object, const path& card_dir) {
  const path dataset = card_dir / kDatasetPath;
  create_artifact_dir(dataset);
  const path saving = path(dataset) += ".tmp";
  remove_tree_or_io_error(saving);
  try {
    converting_python_errors([&] { call_with_path_and_kwargs(dataset_object, "save_to_disk", saving, nullptr); });
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(saving, ignored);
    throw;
  }
  if (!has_metadata(saving)) throw local_io_error("local path does not exist: " + dataset.string());
  replace_dataset(saving, dataset);
  return digest_file_or_tree(dataset);
}

FileDigest save_pointer(const HuggingfaceDataState& state, const path& card_dir) {
  if (!state.revision) throw data_validation_error("Huggingface pointer-only save requires a pinned revision");
  const path pointer = card_dir / kPointerPath;
  write_document_file(pointer,
                      write_huggingface_pointer({state.config, state.dataset_id, *state.revision, state.split}));
  return digest_file_or_tree(pointer);
}

Ref huggingface_save(const HuggingfaceInterfaceObject& object, FileSystemPath card_dir,
                     std::optional<KeywordDict> /*save_kwargs*/) {
  const HuggingfaceDataState& state = object.state_of();
  const FileDigest digest =
      state.source ? save_dataset(state.source.get(), card_dir.path) : save_pointer(state, card_dir.path);
  return data_stats_into_python(data_stats_of(digest, 0));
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

template <>
const ClassSpec& class_spec<HuggingfaceInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<HuggingfaceInterfaceObject>(
          "HuggingfaceInterface", "velk.data",
          "Data interface for Hugging Face `datasets` values.\n\n`save` writes a local dataset to `data/dataset` "
          "when live data is present,\nor a pinned remote pointer to `data/dataset_pointer.json` when only\nmetadata "
          "is available. `load` restores local datasets or requires\n`load_kwargs[\"allow_remote\"] = True` before "
          "loading a remote pointer.")
          .constructor<"__new__(*, data=None, dataset_id, revision=None, split=None, config=None)",
                       &make_huggingface_interface>()
          .base<DataInterfaceObject>()
          .getter<&dataset_id>("dataset_id")
          .getter<&revision>("revision")
          .getter<&split>("split")
          .getter<&config>("config")
          .getter<&has_source<HuggingfaceDataState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict()", &interface_to_dict<HuggingfaceDataState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None)", &huggingface_save>(interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &huggingface_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
