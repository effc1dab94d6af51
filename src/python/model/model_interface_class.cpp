// The Python base class `ModelInterface` of velk.model, which every built-in
// interface derives from and which Python code subclasses for models of its
// own kind.
#include <string>

#include "python/data/interface_base_class.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_errors.hpp"

namespace velk::python {
namespace {

struct ModelInterfaceTexts {
  static constexpr std::string_view kClass = "ModelInterface";
  static constexpr std::string_view kModule = "velk.model";
  static constexpr std::string_view kDoc =
      "Base class for Python model interfaces.\n\nSubclass this class to provide custom Python-only model "
      "materialization.\nCustom subclasses must override `save` and `load`; the base implementations\nraise "
      "validation errors so missing overrides fail loudly.";
  static constexpr std::string_view kKindDoc = "Return the stable interface kind used in `ModelCard` metadata.";
  static constexpr std::string_view kSaveDoc = "Save custom model bytes into a local `ModelCard` artifact directory.";
  static constexpr std::string_view kLoadDoc = "Load custom model bytes from a local `ModelCard` artifact directory.";
  static constexpr std::string_view kFromMetadataDoc =
      "Build an interface instance from serialized `ModelCard` metadata.";
  // The card does not read what `save` returns.
  static constexpr LiteralText kSaveSignature = "save(path, save_kwargs=None) -> object";
  static constexpr std::string_view kMetadataType = "velk.model.ModelCardMetadata";
  static spec::VelkError refusal(std::string message) { return model_validation_error(std::move(message)); }
};

}  // namespace

template <>
const ClassSpec& class_spec<ModelInterfaceObject>() {
  static const ClassSpec spec = InterfaceBaseClass<ModelInterfaceObject, ModelInterfaceTexts>::build();
  return spec;
}

}  // namespace velk::python
