#pragma once

// The native value of every model interface class of velk.model: the kind
// text and the interface's live form (its metadata and the Python objects
// it holds). A built-in class's object holds its kind's state; a
// `ModelInterface` object, and an object of a Python subclass of it, holds
// the Custom form with no object (the object itself is the interface).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "python/binding/ref.hpp"
#include "spec/model_data/model_spec.hpp"

namespace velk::python {

// A live Python object an interface holds (a model, preprocessor, trainer
// or processor); null while it holds none. Copies share the object.
using HeldObject = Ref;

// The four frameworks whose models are written with joblib.
enum class JoblibFramework { Sklearn, Xgboost, Lightgbm, Catboost };

constexpr std::string_view joblib_framework_kind(JoblibFramework framework) {
  switch (framework) {
    case JoblibFramework::Sklearn: return "Sklearn";
    case JoblibFramework::Xgboost: return "Xgboost";
    case JoblibFramework::Lightgbm: return "Lightgbm";
    case JoblibFramework::Catboost: return "Catboost";
  }
  return "";
}

template <JoblibFramework Framework>
struct JoblibState {
  static constexpr std::string_view kKind = joblib_framework_kind(Framework);
  std::string framework_version;
  std::optional<std::string> model_subtype;
  HeldObject model;
  HeldObject preprocessor;
};

using SklearnState = JoblibState<JoblibFramework::Sklearn>;
using XgboostState = JoblibState<JoblibFramework::Xgboost>;
using LightgbmState = JoblibState<JoblibFramework::Lightgbm>;
using CatboostState = JoblibState<JoblibFramework::Catboost>;

struct TorchState {
  static constexpr std::string_view kKind = "Torch";
  std::string framework_version;
  std::optional<std::string> model_subtype;
  HeldObject model;
  HeldObject preprocessor;
  // Weights read from a pickled file while no module was held to take them.
  HeldObject state_dict;
  spec::TorchSaveFormat save_format = spec::TorchSaveFormat::Safetensors;
};

struct LightningState {
  static constexpr std::string_view kKind = "Lightning";
  std::string framework_version;
  std::optional<std::string> model_subtype;
  HeldObject model;
  HeldObject trainer;
  HeldObject preprocessor;
};

struct TensorflowState {
  static constexpr std::string_view kKind = "Tensorflow";
  std::string framework_version;
  std::optional<std::string> model_subtype;
  HeldObject model;
  HeldObject preprocessor;
  spec::TensorflowSaveFormat save_format = spec::TensorflowSaveFormat::Keras;
};

struct HuggingfaceState {
  static constexpr std::string_view kKind = "Huggingface";
  std::string framework_version;
  std::optional<std::string> model_subtype;
  std::optional<std::string> repo_id;
  std::optional<std::string> revision;
  HeldObject model;
  HeldObject processor;
  spec::HfTask hf_task = spec::HfTask::Other;
};

// A Python subclass of `ModelInterface`: the object itself.
struct CustomModelInterface {
  Ref object;
};

// The live form of a card's model interface, one alternative per class, in
// the order of the interface kinds. Copies share the held objects.
using LiveModelInterface = std::variant<SklearnState, XgboostState, LightgbmState, CatboostState, TorchState,
                                        LightningState, TensorflowState, HuggingfaceState, CustomModelInterface>;

struct ModelInterfaceObject {
  std::string kind = "Custom";
  LiveModelInterface state = CustomModelInterface{};
};

// The native value of one built-in class: a ModelInterfaceObject holding
// `State`. Each class is its own type, so that each has its own Python
// class; all share the base's layout.
template <class State>
struct BuiltinModelInterfaceObject : ModelInterfaceObject {
  BuiltinModelInterfaceObject() : ModelInterfaceObject{std::string(State::kKind), State{}} {}
  explicit BuiltinModelInterfaceObject(State built)
      : ModelInterfaceObject{std::string(State::kKind), std::move(built)} {}

  const State& state_of() const { return std::get<State>(state); }
  State& state_of() { return std::get<State>(state); }
};

using SklearnInterfaceObject = BuiltinModelInterfaceObject<SklearnState>;
using XgboostInterfaceObject = BuiltinModelInterfaceObject<XgboostState>;
using LightgbmInterfaceObject = BuiltinModelInterfaceObject<LightgbmState>;
using CatboostInterfaceObject = BuiltinModelInterfaceObject<CatboostState>;
using TorchModelInterfaceObject = BuiltinModelInterfaceObject<TorchState>;
using LightningInterfaceObject = BuiltinModelInterfaceObject<LightningState>;
using TensorflowInterfaceObject = BuiltinModelInterfaceObject<TensorflowState>;
using HuggingfaceModelInterfaceObject = BuiltinModelInterfaceObject<HuggingfaceState>;

}  // namespace velk::python
