// The Python class `TorchInterface` of velk.model: a PyTorch module's state
// dictionary written as `model.safetensors` (safetensors) or `model.pt`
// (torch.save), and read back into the module.
#include <string>
#include <utility>

#include "python/binding/conversion.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/data/interface_metadata.hpp"
#include "python/model/builtin_model_members.hpp"
#include "python/model/builtin_model_saves.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_errors.hpp"
#include "python/model/model_options.hpp"
#include "python/model/model_steps.hpp"
#include "python/model/serializer_requirement.hpp"
#include "python/model/torch_calls.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kTorchExtra = "torch";

SerializerRequirement torch_requirement(spec::TorchSaveFormat format) {
  if (format == spec::TorchSaveFormat::Pickle) return {kTorchExtra, {"torch"}};
  return {kTorchExtra, {"torch", "safetensors.torch"}};
}

TorchModelInterfaceObject make_torch_model_interface(Ref model, Ref preprocessor, std::string save_format) {
  TorchState state;
  state.model = held_or_absent(std::move(model));
  state.model_subtype = capture_model_subtype(state.model.get());
  state.preprocessor = held_or_absent(std::move(preprocessor));
  state.framework_version = captured_framework_version("torch");
  state.save_format = parse_torch_save_format(save_format);
  return TorchModelInterfaceObject(std::move(state));
}

std::string_view torch_model_save_format(const TorchModelInterfaceObject& object) {
  return torch_save_format_token(object.state_of().save_format);
}

Ref torch_state_dict(const TorchModelInterfaceObject& object) {
  const HeldObject& state_dict = object.state_of().state_dict;
  return state_dict ? state_dict : Ref::borrow(Py_None);
}

// A pickled state dictionary goes into the held module, as safetensors
// weights do; without a module it is held as the state dictionary it is,
// never as the model.
void load_pickled_weights(TorchState& state, const std::filesystem::path& directory) {
  Ref weights = converting_python_errors([&] { return torch_load_weights(directory / "model.pt"); });
  if (state.model) {
    converting_python_errors([&] { return call_load_state_dict(state.model.get(), weights.get()); });
  } else {
    state.state_dict = std::move(weights);
  }
}

void load_safetensors_weights(const TorchState& state, const std::filesystem::path& directory) {
  if (!state.model) {
    throw model_validation_error("TorchInterface.load with safetensors requires an attached torch module instance");
  }
  converting_python_errors([&] {
    Ref safetensors = import_python_module("safetensors.torch");
    Ref weights = call_with_path_and_kwargs(safetensors.get(), "load_file", directory / "model.safetensors", nullptr);
    return call_load_state_dict(state.model.get(), weights.get());
  });
}

void torch_model_load(TorchModelInterfaceObject& object, FileSystemPath path,
                      std::optional<KeywordDict> /*load_kwargs*/) {
  TorchState& state = object.state_of();
  require_serializer_modules(torch_requirement(state.save_format));
  if (state.save_format == spec::TorchSaveFormat::Pickle) {
    load_pickled_weights(state, path.path);
  } else {
    load_safetensors_weights(state, path.path);
  }
  state.preprocessor = load_optional_preprocessor(path.path, kTorchExtra);
}

}  // namespace

void stage_model_save(const TorchState& state, const std::filesystem::path& directory, fs::StagedTree& staged) {
  if (!state.model) throw model_required_error("TorchInterface");
  require_serializer_modules(torch_requirement(state.save_format));
  Ref weights = converting_python_errors([&] { return call_method_with(state.model.get(), "state_dict", {}); });
  if (state.save_format == spec::TorchSaveFormat::Pickle) {
    Ref torch = converting_python_errors([] { return import_python_module("torch"); });
    write_model_file(staged, directory / "model.pt", [&](const std::filesystem::path& file) {
      call_with_value_and_path(torch.get(), "save", weights.get(), file, nullptr);
    });
  } else {
    Ref safetensors = converting_python_errors([] { return import_python_module("safetensors.torch"); });
    write_model_file(staged, directory / "model.safetensors", [&](const std::filesystem::path& file) {
      call_with_value_and_path(safetensors.get(), "save_file", weights.get(), file, nullptr);
    });
  }
  save_optional_preprocessor(staged, directory, state.preprocessor, kTorchExtra);
}

template <>
const ClassSpec& class_spec<TorchModelInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<TorchModelInterfaceObject>("TorchInterface", "velk.model",
                                              "Python builder for the Torch model interface.")
          .constructor<"__new__(*, model: object = None, preprocessor: object = None, save_format=\"safetensors\")",
                       &make_torch_model_interface>()
          .base<ModelInterfaceObject>()
          .getter<&interface_has_model<TorchState>>("has_model", std::string(model_docs::kHasModel))
          .getter<&interface_framework_version<TorchState>>("framework_version",
                                                            std::string(model_docs::kFrameworkVersion))
          .getter<&interface_model_subtype<TorchState>>("model_subtype", std::string(model_docs::kModelSubtype))
          .getter<&torch_model_save_format>("save_format", std::string(model_docs::kSaveFormat))
          .getter<&torch_state_dict, "Any">(
              "state_dict",
              "Return the state dictionary a pickled load read while no module was held to "
              "receive it, or `None`.")
          .method<"save(path, save_kwargs=None)", &save_model_through_staging<TorchState>>(model_docs::kSave)
          .method<"load(path, load_kwargs=None)", &torch_model_load>(model_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
