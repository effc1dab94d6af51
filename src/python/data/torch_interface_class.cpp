// The Python class `TorchInterface` of velk.data: a tensor or a mapping of
// names to tensors saved as `data/data.safetensors` or `data/data.pt`, and
// loaded back with safetensors or with `torch.load(..., weights_only=True)`.
#include <string>
#include <utility>

#include "python/binding/type_name.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/data/builtin_data_saves.hpp"
#include "python/data/builtin_interface_members.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/data/interface_docs.hpp"
#include "python/data/interface_errors.hpp"
#include "python/data/interface_steps.hpp"
#include "python/data/schema_inference.hpp"
#include "python/data/tensor_payload.hpp"
#include "python/errors/boundary_errors.hpp"
#include "spec/model_data/data_artifact_path.hpp"

namespace velk::python {
namespace {

TorchDataInterfaceObject make_torch_interface(std::optional<Ref> data, std::string save_format) {
  std::string normalized = normalize_option_text(save_format);
  parse_torch_save_format(normalized);
  return TorchDataInterfaceObject(TorchDataState{std::move(normalized), std::move(data).value_or(Ref())});
}

const std::string& torch_save_format(const TorchDataInterfaceObject& object) { return object.state_of().save_format; }

// A tensor (its subclasses too), a dict, or a mapping with `keys` and
// `items`.
void require_tensor_payload(PyObject* payload) {
  if (python_type_matches(payload, "torch", "Tensor") || is_tensor_mapping(payload)) return;
  throw unknown_data_type_error("expected a torch.Tensor or mapping of tensor values");
}

// The dict handed to safetensors: the payload's `items()` pairs, or the
// payload itself under "value" when it has no `items`.
Ref tensor_mapping_to_dict(PyObject* payload) {
  Ref dict = Ref::checked(PyDict_New());
  Ref items_method = Ref::steal(PyObject_GetAttrString(payload, "items"));
  if (!items_method) {
    if (PyErr_ExceptionMatches(PyExc_AttributeError) == 0) PythonError::throw_pending();
    PyErr_Clear();
    if (PyDict_SetItemString(dict.get(), "value", payload) != 0) PythonError::throw_pending();
    return dict;
  }
  Ref items = Ref::checked(PyObject_CallNoArgs(items_method.get()));
  Ref iterator = Ref::checked(PyObject_GetIter(items.get()));
  while (PyObject* next = PyIter_Next(iterator.get())) {
    Ref item = Ref::steal(next);
    if (!PyTuple_Check(item.get())) throw utils_error_from_downcast(not_an_instance_message(item.get(), "PyTuple"));
    if (PyTuple_Size(item.get()) != 2) throw data_validation_error("Torch tensor mappings must yield key/value pairs");
    PyObject* key = PyTuple_GetItem(item.get(), 0);
    if (!PyUnicode_Check(key)) throw_not_an_instance(key, "PyString");
    if (PyDict_SetItem(dict.get(), key, PyTuple_GetItem(item.get(), 1)) != 0) PythonError::throw_pending();
  }
  if (PyErr_Occurred() != nullptr) PythonError::throw_pending();
  return dict;
}

// The number of schema fields of the payload (one per tensor); 0 when it has
// no schema (a mapping entry that is not a tensor, a name that breaks the
// column rule).
std::uint64_t torch_column_count(PyObject* payload) {
  try {
    return infer_data_schema("Torch", payload).size();
  } catch (const spec::VelkError&) {
    return 0;
  }
}

void torch_load(TorchDataInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  TorchDataState& state = object.state_of();
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, path.path);
  require_regular_file(artifact);
  state.source = converting_python_errors([&] {
    if (std::get<spec::data_interface::TorchMeta>(record).save_format == spec::TorchSaveFormat::Pickle) {
      Ref torch = import_python_module("torch");
      Ref kwargs = keyword_dict({{"weights_only", Ref::borrow(Py_True)}});
      return call_with_path_and_kwargs(torch.get(), "load", artifact, kwargs.get());
    }
    Ref safetensors = import_python_module("safetensors.torch");
    return call_with_path_and_kwargs(safetensors.get(), "load_file", artifact, nullptr);
  });
}

}  // namespace

spec::DataStats stage_data_save(const TorchDataState& state, const std::filesystem::path& card_dir,
                                fs::StagedTree& staged, const SaveKeywords& /*save_kwargs*/) {
  PyObject* payload = require_source(state.source, "TorchInterface.save requires a torch.Tensor or tensor mapping");
  require_tensor_payload(payload);
  const spec::DataInterface record = live_data_interface_to_spec(state);
  const std::filesystem::path artifact = spec::data_artifact_path(record, card_dir);
  const spec::TorchSaveFormat format = std::get<spec::data_interface::TorchMeta>(record).save_format;
  // Both writers may seek back within their files.
  const FileDigest digest =
      write_artifact(staged, artifact, WriterStream::seekable, [&](const std::filesystem::path& file) {
        if (format == spec::TorchSaveFormat::Pickle) {
          Ref torch = import_python_module("torch");
          call_with_value_and_path(torch.get(), "save", payload, file, nullptr);
          return;
        }
        Ref safetensors = import_python_module("safetensors.torch");
        Ref tensors = tensor_mapping_to_dict(payload);
        call_with_value_and_path(safetensors.get(), "save_file", tensors.get(), file, nullptr);
      });
  return data_stats_of(digest, torch_column_count(payload));
}

template <>
const ClassSpec& class_spec<TorchDataInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<TorchDataInterfaceObject>(
          "TorchInterface", "velk.data",
          "Data interface for PyTorch tensors and tensor mappings.\n\n`save` writes a tensor or a mapping of names "
          "to tensors as\n`data/data.safetensors` (a single tensor under the name `value`) or,\nwith "
          "`save_format=\"pickle\"`, `data/data.pt` through `torch.save`.\n`load` reads the artifact back with "
          "safetensors, or with `torch.load`\nrestricted to weights.")
          .constructor<"__new__(*, data: object = None, save_format=\"safetensors\")", &make_torch_interface>()
          .base<DataInterfaceObject>()
          .getter<&torch_save_format>("save_format")
          .getter<&has_source<TorchDataState>>("has_source", std::string(interface_docs::kHasSource))
          .method<"to_dict() -> JsonObject", &interface_to_dict<TorchDataState>>(interface_docs::kToDict)
          .method<"save(path, save_kwargs=None) -> velk.data.DataStats", &save_through_staging<TorchDataState>>(
              interface_docs::kSave)
          .method<"load(path, load_kwargs=None)", &torch_load>(interface_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
