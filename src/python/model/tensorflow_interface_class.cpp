// The Python class `TensorflowInterface` of velk.model: a Keras model saved
// as `model.keras` by its own `save`, or exported as the SavedModel
// directory `savedmodel`, and loaded back by TensorFlow.
#include <string>
#include <utility>

#include "python/binding/module.hpp"
#include "python/convert/file_system_path.hpp"
#include "python/data/data_arguments.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/model/builtin_model_members.hpp"
#include "python/model/builtin_model_saves.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_errors.hpp"
#include "python/model/model_options.hpp"
#include "python/model/model_steps.hpp"
#include "python/model/serializer_requirement.hpp"

namespace velk::python {
namespace {

constexpr std::string_view kTensorflowExtra = "tensorflow";
constexpr std::string_view kKerasFile = "model.keras";
constexpr std::string_view kSavedModelDirectory = "savedmodel";

SerializerRequirement tensorflow_requirement() { return {kTensorflowExtra, {"tensorflow"}}; }

TensorflowInterfaceObject make_tensorflow_interface(Ref model, Ref preprocessor, std::string save_format) {
  TensorflowState state;
  state.model = held_or_absent(std::move(model));
  state.model_subtype = capture_model_subtype(state.model.get());
  state.preprocessor = held_or_absent(std::move(preprocessor));
  state.framework_version = captured_framework_version("tensorflow");
  state.save_format = parse_tensorflow_save_format(save_format);
  return TensorflowInterfaceObject(std::move(state));
}

std::string_view tensorflow_save_format(const TensorflowInterfaceObject& object) {
  return tensorflow_save_format_token(object.state_of().save_format);
}

void tensorflow_load(TensorflowInterfaceObject& object, FileSystemPath path,
                     std::optional<KeywordDict> /*load_kwargs*/) {
  TensorflowState& state = object.state_of();
  require_serializer_modules(tensorflow_requirement());
  state.model = converting_python_errors([&] {
    Ref tensorflow = import_python_module("tensorflow");
    if (state.save_format == spec::TensorflowSaveFormat::SavedModel) {
      Ref saved_model = get_attribute(tensorflow.get(), "saved_model");
      return call_with_path_and_kwargs(saved_model.get(), "load", path.path / kSavedModelDirectory, nullptr);
    }
    Ref keras = get_attribute(tensorflow.get(), "keras");
    Ref models = get_attribute(keras.get(), "models");
    return call_with_path_and_kwargs(models.get(), "load_model", path.path / kKerasFile, nullptr);
  });
  state.preprocessor = load_optional_preprocessor(path.path, kTensorflowExtra);
}

}  // namespace

void stage_model_save(const TensorflowState& state, const std::filesystem::path& directory, fs::StagedTree& staged) {
  if (!state.model) throw model_required_error("TensorflowInterface");
  require_serializer_modules(tensorflow_requirement());
  if (state.save_format == spec::TensorflowSaveFormat::Keras) {
    write_model_file(staged, directory / kKerasFile, [&](const std::filesystem::path& file) {
      call_with_path_and_kwargs(state.model.get(), "save", file, nullptr);
    });
  } else {
    // A new directory that takes the place of the one saved before whole.
    const std::filesystem::path exported = staged_directory(staged, directory / kSavedModelDirectory);
    converting_python_errors([&] { return call_with_path_and_kwargs(state.model.get(), "export", exported, nullptr); });
  }
  save_optional_preprocessor(staged, directory, state.preprocessor, kTensorflowExtra);
}

template <>
const ClassSpec& class_spec<TensorflowInterfaceObject>() {
  static const ClassSpec spec =
      ClassBuilder<TensorflowInterfaceObject>("TensorflowInterface", "velk.model",
                                              "Python builder for the Tensorflow model interface.")
          .constructor<"__new__(*, model: object = None, preprocessor: object = None, save_format=\"keras\")",
                       &make_tensorflow_interface>()
          .base<ModelInterfaceObject>()
          .getter<&interface_has_model<TensorflowState>>("has_model", std::string(model_docs::kHasModel))
          .getter<&interface_framework_version<TensorflowState>>("framework_version",
                                                                 std::string(model_docs::kFrameworkVersion))
          .getter<&interface_model_subtype<TensorflowState>>("model_subtype", std::string(model_docs::kModelSubtype))
          .getter<&tensorflow_save_format>("save_format", std::string(model_docs::kSaveFormat))
          .method<"save(path, save_kwargs=None)", &save_model_through_staging<TensorflowState>>(model_docs::kSave)
          .method<"load(path, load_kwargs=None)", &tensorflow_load>(model_docs::kLoad)
          .not_subclassable()
          .build();
  return spec;
}

}  // namespace velk::python
