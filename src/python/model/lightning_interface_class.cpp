// The Python class `LightningInterface` of velk.model: a Lightning module
// saved as the checkpoint `model.ckpt` (by the held trainer, or as its
// state dictionary) and rebuilt by its class or read into an instance.
#include <string>
#include <utility>

#include "python/convert/file_system_path.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/model/builtin_model_members.hpp"
#include "python/model/builtin_model_saves.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_errors.hpp"
#include "python/model/model_steps.hpp"
#include "python/model/serializer_requirement.hpp"
#include "python/model/torch_calls.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kLightningExtra = "lightning";
constexpr std::string_view kCheckpointFile = "model.ckpt";

SerializerRequirement lightning_requirement() { return {kLightningExtra, {"pytorch_lightning", "torch"}}; }

LightningInterfaceObject make_lightning_interface(Ref model, Ref trainer, Ref preprocessor) {
  LightningState state;
  state.model = held_or_absent(std::move(model));
  state.model_subtype = capture_model_subtype(state.model.get());
  state.trainer = held_or_absent(std::move(trainer));
  state.preprocessor = held_or_absent(std::move(preprocessor));
  state.framework_version = captured_framework_version("pytorch_lightning");
  return LightningInterfaceObject(std::move(state));
}

// {"state_dict": model.state_dict()} written with torch.save.
void save_state_dict_checkpoint(PyObject* model, fs::StagedTree& staged, const std::filesystem::path& file) {
  Ref weights = converting_python_errors([&] { return call_method_with(model, "state_dict", {}); });
  Ref checkpoint = converting_python_errors([&] { return keyword_dict({{"state_dict", std::move(weights)}}); });
  Ref torch = converting_python_errors([] { return import_python_module("torch"); });
  write_model_file(staged, file, [&](const std::filesystem::path& staged_file) {
    call_with_value_and_path(torch.get(), "save", checkpoint.get(), staged_file, nullptr);
  });
}

void lightning_load(LightningInterfaceObject& object, FileSystemPath path, std::optional<KeywordDict> /*load_kwargs*/) {
  LightningState& state = object.state_of();
  require_serializer_modules(lightning_requirement());
  const std::filesystem::path file = path.path / kCheckpointFile;
  if (!state.model) {
    throw model_validation_error("LightningInterface.load requires an attached LightningModule class or instance");
  }
  if (PyType_Check(state.model.get())) {
    state.model = converting_python_errors(
        [&] { return call_with_path_and_kwargs(state.model.get(), "load_from_checkpoint", file, nullptr); });
  } else {
    converting_python_errors([&] {
      Ref checkpoint = torch_load_weights(file);
      Ref weights = py_get_item(checkpoint.get(), "state_dict");
      return call_load_state_dict(state.model.get(), weights.get());
    });
  }
  state.preprocessor = load_optional_preprocessor(path.path, kLightningExtra);
}

}  // namespace

void stage_model_save(const LightningState& state, const std::filesystem::path& directory, fs::StagedTree& staged) {
  if (!state.model) throw model_required_error("LightningInterface");
  require_serializer_modules(lightning_requirement());
  const std::filesystem::path file = directory / kCheckpointFile;
  if (state.trainer) {
    write_model_file(staged, file, [&](const std::filesystem::path& staged_file) {
      call_with_path_and_kwargs(state.trainer.get(), "save_checkpoint", staged_file, nullptr);
    });
  } else {
    save_state_dict_checkpoint(state.model.get(), staged, file);
  }
  save_optional_preprocessor(staged, directory, state.preprocessor, kLightningExtra);
}

template <>
const ClassSpec& class_spec<LightningInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<LightningInterfaceObject>("LightningInterface", "velk.model",
                                             "Python builder for the Lightning model interface.")
          .constructor<"__new__(*, model: object = None, trainer: object = None, preprocessor: object = None)",
                       &make_lightning_interface>()
          .base<ModelInterfaceObject>()
          .getter<&interface_has_model<LightningState>>("has_model", std::string(model_docs::kHasModel))
          .getter<&interface_framework_version<LightningState>>("framework_version",
                                                                std::string(model_docs::kFrameworkVersion))
          .getter<&interface_model_subtype<LightningState>>("model_subtype", std::string(model_docs::kModelSubtype))
          .method<"save(path, save_kwargs=None)", &save_model_through_staging<LightningState>>(model_docs::kSave)
          .method<"load(path, load_kwargs=None)", &lightning_load>(model_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
