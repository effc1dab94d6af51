#pragma once

// The spec body of a Model card: task, signature, sample input, card
// references and the framework interface with its meta record.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "spec/common/ref.hpp"
#include "spec/model_data/field_spec.hpp"
#include "spec/model_data/torch_save_format.hpp"

namespace velk::spec {

enum class TaskType {
  BinaryClassification,
  MultiClassClassification,
  Regression,
  Clustering,
  AnomalyDetection,
  Forecasting,
  Generation,
  Other,
};

enum class SampleInputKind { Pandas, Polars, Arrow, Numpy, Torch, Tf, Dict, List, Tuple, Str, None };

enum class TensorflowSaveFormat { Keras, SavedModel };

enum class HfTask {
  TextClassification,
  TokenClassification,
  QuestionAnswering,
  Summarization,
  Translation,
  TextGeneration,
  FillMask,
  ZeroShotClassification,
  ImageClassification,
  ObjectDetection,
  ImageSegmentation,
  ImageToText,
  ImageToImage,
  TextToImage,
  DepthEstimation,
  AudioClassification,
  AutomaticSpeechRecognition,
  AudioToAudio,
  TextToSpeech,
  TabularClassification,
  TabularRegression,
  FeatureExtraction,
  SentenceSimilarity,
  Conversational,
  DocumentQuestionAnswering,
  VisualQuestionAnswering,
  TableQuestionAnswering,
  Embedding,
  MultipleChoice,
  Other,
};

const record::Enumeration<TaskType>& describe(record::Tag<TaskType>);
const record::Enumeration<SampleInputKind>& describe(record::Tag<SampleInputKind>);
const record::Enumeration<TensorflowSaveFormat>& describe(record::Tag<TensorflowSaveFormat>);
const record::Enumeration<HfTask>& describe(record::Tag<HfTask>);

struct SampleInput {
  SampleInputKind kind = SampleInputKind::None;
  friend bool operator==(const SampleInput&, const SampleInput&) = default;
};

namespace model_interface {

// The five frameworks whose meta record holds only the two common members.
enum class Plain { Sklearn, Xgboost, Lightgbm, Catboost, Lightning };

template <Plain Framework>
struct PlainMeta {
  std::string framework_version;
  std::optional<std::string> model_subtype;
  friend bool operator==(const PlainMeta&, const PlainMeta&) = default;
};

using SklearnMeta = PlainMeta<Plain::Sklearn>;
using XgboostMeta = PlainMeta<Plain::Xgboost>;
using LightgbmMeta = PlainMeta<Plain::Lightgbm>;
using CatboostMeta = PlainMeta<Plain::Catboost>;
using LightningMeta = PlainMeta<Plain::Lightning>;

struct TorchMeta {
  std::string framework_version;
  std::optional<std::string> model_subtype;
  TorchSaveFormat save_format = TorchSaveFormat::Safetensors;
  friend bool operator==(const TorchMeta&, const TorchMeta&) = default;
};

struct TensorflowMeta {
  std::string framework_version;
  std::optional<std::string> model_subtype;
  TensorflowSaveFormat save_format = TensorflowSaveFormat::Keras;
  friend bool operator==(const TensorflowMeta&, const TensorflowMeta&) = default;
};

struct HuggingfaceMeta {
  std::string framework_version;
  std::optional<std::string> model_subtype;
  HfTask hf_task = HfTask::Other;
  std::optional<std::string> repo_id;
  std::optional<std::string> revision;
  friend bool operator==(const HuggingfaceMeta&, const HuggingfaceMeta&) = default;
};

struct CustomMeta {
  std::string framework_version;
  std::optional<std::string> model_subtype;
  std::string loader_module;
  std::string loader_class;
  TextMap extra;
  friend bool operator==(const CustomMeta&, const CustomMeta&) = default;
};

}  // namespace model_interface

struct ModelInterface
    : std::variant<model_interface::SklearnMeta, model_interface::XgboostMeta, model_interface::LightgbmMeta,
                   model_interface::CatboostMeta, model_interface::TorchMeta, model_interface::LightningMeta,
                   model_interface::TensorflowMeta, model_interface::HuggingfaceMeta, model_interface::CustomMeta> {
  using variant::variant;
};

const record::UnionSpec& describe(record::Tag<ModelInterface>);

// The interface kind: "Sklearn", "Xgboost", ... "Custom".
std::string_view model_interface_kind(const ModelInterface& interface);
const std::string& framework_version_of(const ModelInterface& interface);

struct ModelSpec {
  ModelInterface interface;
  TaskType task_type = TaskType::Other;
  ModelSignature signature;
  std::optional<SampleInput> sample_input;
  std::vector<Ref> card_refs;
  friend bool operator==(const ModelSpec&, const ModelSpec&) = default;
};

// --- record forms ------------------------------------------------------------

const record::RecordSpec& describe(record::Tag<SampleInput>);
const record::RecordSpec& describe(record::Tag<ModelSpec>);

namespace model_interface {
template <Plain Framework>
const record::RecordSpec& describe(record::Tag<PlainMeta<Framework>>);
const record::RecordSpec& describe(record::Tag<TorchMeta>);
const record::RecordSpec& describe(record::Tag<TensorflowMeta>);
const record::RecordSpec& describe(record::Tag<HuggingfaceMeta>);
const record::RecordSpec& describe(record::Tag<CustomMeta>);
}  // namespace model_interface

}  // namespace velk::spec
