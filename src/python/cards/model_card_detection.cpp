#include "python/cards/model_card_detection.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "python/binding/module.hpp"
#include "python/data/data_detection.hpp"
#include "python/data/data_python_calls.hpp"
#include "python/errors/error_from_python.hpp"
#include "python/model/interface_error_mapping.hpp"
#include "python/model/model_card_metadata_class.hpp"
#include "python/model/model_classes.hpp"
#include "python/model/model_interface_dispatch.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::python {
namespace {

using spec::HfTask;
using spec::TensorflowSaveFormat;
using spec::TorchSaveFormat;

enum class DetectedKind { Huggingface, Lightning, Torch, Tensorflow, Xgboost, Lightgbm, Catboost, Sklearn };

// How a row's framework version is looked up: by the `__version__` of a
// module, or by the installed distribution of that name.
enum class VersionLookup { module, distribution };

struct DetectionRow {
  std::string_view module;
  std::string_view class_name;
  DetectedKind kind;
  std::string_view version_name;
  VersionLookup lookup;
};

constexpr std::array<DetectionRow, 10> kDetectionTable{{
    {"transformers", "PreTrainedModel", DetectedKind::Huggingface, "transformers", VersionLookup::module},
    {"pytorch_lightning", "LightningModule", DetectedKind::Lightning, "pytorch-lightning", VersionLookup::distribution},
    {"lightning.pytorch", "LightningModule", DetectedKind::Lightning, "pytorch-lightning", VersionLookup::distribution},
    {"torch.nn", "Module", DetectedKind::Torch, "torch", VersionLookup::module},
    {"tensorflow.keras", "Model", DetectedKind::Tensorflow, "tensorflow", VersionLookup::module},
    {"keras", "Model", DetectedKind::Tensorflow, "tensorflow", VersionLookup::module},
    {"xgboost", "XGBModel", DetectedKind::Xgboost, "xgboost", VersionLookup::module},
    {"lightgbm", "LGBMModel", DetectedKind::Lightgbm, "lightgbm", VersionLookup::module},
    {"catboost", "CatBoost", DetectedKind::Catboost, "catboost", VersionLookup::module},
    {"sklearn.base", "BaseEstimator", DetectedKind::Sklearn, "scikit-learn", VersionLookup::distribution},
}};

spec::VelkError interface_class_refusal() {
  return spec::VelkError(spec::VelkErrorKind::ModelValidation,
                         "ModelCard construction requires a raw model or initialized ModelInterface instance; pass "
                         "interface classes to retrieval surfaces such as cards.get(..., interface=YourInterface)");
}

// `importlib.metadata.version(name)`, or "unknown" when it fails in any way.
std::string distribution_version_or_unknown(std::string_view name) {
  try {
    Ref metadata = import_python_module("importlib.metadata");
    Ref version = call_method_with(metadata.get(), "version", {to_python(name).get()});
    if (!PyUnicode_Check(version.get())) return "unknown";
    return std::string(utf8_view(version.get()));
  } catch (const PythonError&) {
    return "unknown";
  }
}

std::string row_version(const DetectionRow& row) {
  if (row.lookup == VersionLookup::distribution) return distribution_version_or_unknown(row.version_name);
  return framework_version_or_unknown(std::string(row.version_name));
}

// The class's attribute as text, or "unknown".
std::string class_text_or_unknown(PyObject* object, const char* name) {
  Ref value = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), name));
  if (!value || !PyUnicode_Check(value.get())) {
    PyErr_Clear();
    return "unknown";
  }
  return std::string(utf8_view(value.get()));
}

std::string class_qualname(PyObject* object) {
  return converting_python_errors([&] {
    Ref qualname = get_attribute(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__qualname__");
    return FromPython<std::string>::convert(qualname.get());
  });
}

template <class State>
State detected_state(Ref model, std::string version, std::string subtype) {
  State state;
  state.framework_version = std::move(version);
  state.model_subtype = std::move(subtype);
  state.model = std::move(model);
  return state;
}

LiveModelInterface detected_interface(const DetectionRow& row, Ref model, std::string subtype) {
  std::string version = row_version(row);
  switch (row.kind) {
    case DetectedKind::Huggingface:
      return detected_state<HuggingfaceState>(std::move(model), std::move(version), std::move(subtype));
    case DetectedKind::Lightning:
      return detected_state<LightningState>(std::move(model), std::move(version), std::move(subtype));
    case DetectedKind::Torch: {
      TorchState state = detected_state<TorchState>(std::move(model), std::move(version), std::move(subtype));
      state.save_format = TorchSaveFormat::Pickle;
      return state;
    }
    case DetectedKind::Tensorflow: {
      TensorflowState state = detected_state<TensorflowState>(std::move(model), std::move(version), std::move(subtype));
      state.save_format = TensorflowSaveFormat::Keras;
      return state;
    }
    case DetectedKind::Xgboost:
      return detected_state<XgboostState>(std::move(model), std::move(version), std::move(subtype));
    case DetectedKind::Lightgbm:
      return detected_state<LightgbmState>(std::move(model), std::move(version), std::move(subtype));
    case DetectedKind::Catboost:
      return detected_state<CatboostState>(std::move(model), std::move(version), std::move(subtype));
    case DetectedKind::Sklearn:
      return detected_state<SklearnState>(std::move(model), std::move(version), std::move(subtype));
  }
  return CustomModelInterface{};
}

LiveModelInterface detect_raw_model(Ref object) {
  std::string subtype = class_qualname(object.get());
  for (const DetectionRow& row : kDetectionTable) {
    if (python_type_matches(object.get(), row.module, row.class_name)) {
      return detected_interface(row, std::move(object), std::move(subtype));
    }
  }
  throw unknown_model_type_error(class_text_or_unknown(object.get(), "__module__"),
                                 class_text_or_unknown(object.get(), "__qualname__"));
}

LiveModelInterface interface_from_class(const ModelInterfaceClass& given, const cards::ModelCardMetadata& metadata) {
  Ref instance = [&] {
    try {
      Ref metadata_object = model_card_metadata_into_python(metadata);
      return call_method_with(given.cls.get(), "from_metadata", {metadata_object.get()});
    } catch (const PythonError& error) {
      throw interface_error_from_pyerr(error);
    }
  }();
  return extract_model_interface(instance.get());
}

}  // namespace

ModelArgument classify_model_argument(PyObject* value, InterfaceClasses classes) {
  PyTypeObject* base = type_object<ModelInterfaceObject>();
  if (PyObject_TypeCheck(value, base)) return extract_model_interface(value);
  if (PyType_Check(value)) {
    const int subclass = PyObject_IsSubclass(value, reinterpret_cast<PyObject*>(base));
    if (subclass < 0) {
      try {
        PythonError::throw_pending();
      } catch (const PythonError& error) {
        throw interface_error_from_pyerr(error);
      }
    }
    if (subclass == 1) {
      if (classes == InterfaceClasses::refused) throw interface_class_refusal();
      return ModelInterfaceClass{Ref::borrow(value)};
    }
  }
  return RawModelObject{Ref::borrow(value)};
}

LiveModelInterface resolve_model_interface(ModelArgument argument, const cards::ModelCardMetadata& metadata) {
  if (auto* live = std::get_if<LiveModelInterface>(&argument)) return std::move(*live);
  if (auto* given = std::get_if<ModelInterfaceClass>(&argument)) return interface_from_class(*given, metadata);
  return detect_raw_model(std::move(std::get<RawModelObject>(argument).object));
}

}  // namespace velk::python
