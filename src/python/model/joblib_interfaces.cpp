// The Python classes `SklearnInterface`, `XgboostInterface`,
// `LightgbmInterface` and `CatboostInterface` of velk.model: a model, and an
// optional preprocessor, written with joblib as `model.joblib` and
// `preprocessor.joblib`. The four differ only in their names.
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

namespace velk::python {
namespace {

struct JoblibTraits {
  std::string_view class_name;
  std::string_view version_module;
  std::string_view extra;
  std::string_view description;
};

constexpr JoblibTraits joblib_traits(JoblibFramework framework) {
  switch (framework) {
    case JoblibFramework::Sklearn:
      return {"SklearnInterface", "sklearn", "sklearn", "Python builder for the Sklearn model interface."};
    case JoblibFramework::Xgboost:
      return {"XgboostInterface", "xgboost", "xgboost", "Python builder for the Xgboost model interface."};
    case JoblibFramework::Lightgbm:
      return {"LightgbmInterface", "lightgbm", "lightgbm", "Python builder for the Lightgbm model interface."};
    case JoblibFramework::Catboost:
      return {"CatboostInterface", "catboost", "catboost", "Python builder for the Catboost model interface."};
  }
  return {};
}

// joblib first, then the framework whose classes the pickle names.
SerializerRequirement joblib_requirement(const JoblibTraits& traits) {
  return {traits.extra, {"joblib", traits.version_module}};
}

constexpr std::string_view kModelFile = "model.joblib";

template <JoblibFramework Framework>
BuiltinModelInterfaceObject<JoblibState<Framework>> make_joblib_interface(Ref model, Ref preprocessor) {
  JoblibState<Framework> state;
  state.model = held_or_absent(std::move(model));
  state.model_subtype = capture_model_subtype(state.model.get());
  state.preprocessor = held_or_absent(std::move(preprocessor));
  state.framework_version = captured_framework_version(std::string(joblib_traits(Framework).version_module));
  return BuiltinModelInterfaceObject<JoblibState<Framework>>(std::move(state));
}

template <JoblibFramework Framework>
void joblib_load(BuiltinModelInterfaceObject<JoblibState<Framework>>& object, FileSystemPath path,
                 std::optional<KeywordDict> /*load_kwargs*/) {
  constexpr JoblibTraits traits = joblib_traits(Framework);
  JoblibState<Framework>& state = object.state_of();
  require_serializer_modules(joblib_requirement(traits));
  Ref loaded = converting_python_errors([&] {
    Ref joblib = import_python_module("joblib");
    return call_with_path_and_kwargs(joblib.get(), "load", path.path / kModelFile, nullptr);
  });
  if (loaded.get() == Py_None) throw model_validation_error("joblib model artifact loaded as None");
  state.model = std::move(loaded);
  state.preprocessor = load_optional_preprocessor(path.path, traits.extra);
}

template <JoblibFramework Framework>
ClassSpec joblib_class_spec() {
  using Object = BuiltinModelInterfaceObject<JoblibState<Framework>>;
  using State = JoblibState<Framework>;
  constexpr JoblibTraits traits = joblib_traits(Framework);
  return ClassBuilder<Object>(std::string(traits.class_name), "velk.model", std::string(traits.description))
      .template constructor<"__new__(*, model: object = None, preprocessor: object = None)",
                            &make_joblib_interface<Framework>>()
      .template base<ModelInterfaceObject>()
      .template getter<&interface_has_model<State>>("has_model", std::string(model_docs::kHasModel))
      .template getter<&interface_framework_version<State>>("framework_version",
                                                            std::string(model_docs::kFrameworkVersion))
      .template getter<&interface_model_subtype<State>>("model_subtype", std::string(model_docs::kModelSubtype))
      .template method<"save(path, save_kwargs=None)", &save_model_through_staging<State>>(model_docs::kSave)
      .template method<"load(path, load_kwargs=None)", &joblib_load<Framework>>(model_docs::kLoad)
      .not_subclassable()
      .build();
}

}  // namespace

template <JoblibFramework Framework>
void stage_model_save(const JoblibState<Framework>& state, const std::filesystem::path& directory,
                      fs::StagedTree& staged) {
  constexpr JoblibTraits traits = joblib_traits(Framework);
  if (!state.model) throw model_required_error(traits.class_name);
  require_serializer_modules(joblib_requirement(traits));
  Ref joblib = converting_python_errors([] { return import_python_module("joblib"); });
  write_model_file(staged, directory / kModelFile, [&](const std::filesystem::path& file) {
    call_with_value_and_path(joblib.get(), "dump", state.model.get(), file, nullptr);
  });
  save_optional_preprocessor(staged, directory, state.preprocessor, traits.extra);
}

template void stage_model_save(const SklearnState&, const std::filesystem::path&, fs::StagedTree&);
template void stage_model_save(const XgboostState&, const std::filesystem::path&, fs::StagedTree&);
template void stage_model_save(const LightgbmState&, const std::filesystem::path&, fs::StagedTree&);
template void stage_model_save(const CatboostState&, const std::filesystem::path&, fs::StagedTree&);

template <>
const ClassSpec& class_spec<SklearnInterfaceObject>() {
  static const ClassSpec spec = joblib_class_spec<JoblibFramework::Sklearn>();
  return spec;
}

template <>
const ClassSpec& class_spec<XgboostInterfaceObject>() {
  static const ClassSpec spec = joblib_class_spec<JoblibFramework::Xgboost>();
  return spec;
}

template <>
const ClassSpec& class_spec<LightgbmInterfaceObject>() {
  static const ClassSpec spec = joblib_class_spec<JoblibFramework::Lightgbm>();
  return spec;
}

template <>
const ClassSpec& class_spec<CatboostInterfaceObject>() {
  static const ClassSpec spec = joblib_class_spec<JoblibFramework::Catboost>();
  return spec;
}

}  // namespace velk::python
