#include "spec/model_data/model_spec.hpp"

#include <array>

namespace velk::spec {

using namespace velk::record;

const Enumeration<TaskType>& describe(Tag<TaskType>) {
  static const Enumeration<TaskType> spec("TaskType",
                                          {
                                              {TaskType::BinaryClassification, "BinaryClassification"},
                                              {TaskType::MultiClassClassification, "MultiClassClassification"},
                                              {TaskType::Regression, "Regression"},
                                              {TaskType::Clustering, "Clustering"},
                                              {TaskType::AnomalyDetection, "AnomalyDetection"},
                                              {TaskType::Forecasting, "Forecasting"},
                                              {TaskType::Generation, "Generation"},
                                              {TaskType::Other, "Other"},
                                          },
                                          Positions::FromBuffered);
  return spec;
}

const Enumeration<SampleInputKind>& describe(Tag<SampleInputKind>) {
  static const Enumeration<SampleInputKind> spec("SampleInputKind",
                                                 {
                                                     {SampleInputKind::Pandas, "Pandas"},
                                                     {SampleInputKind::Polars, "Polars"},
                                                     {SampleInputKind::Arrow, "Arrow"},
                                                     {SampleInputKind::Numpy, "Numpy"},
                                                     {SampleInputKind::Torch, "Torch"},
                                                     {SampleInputKind::Tf, "Tf"},
                                                     {SampleInputKind::Dict, "Dict"},
                                                     {SampleInputKind::List, "List"},
                                                     {SampleInputKind::Tuple, "Tuple"},
                                                     {SampleInputKind::Str, "Str"},
                                                     {SampleInputKind::None, "None"},
                                                 },
                                                 Positions::FromBuffered);
  return spec;
}

const Enumeration<TensorflowSaveFormat>& describe(Tag<TensorflowSaveFormat>) {
  static const Enumeration<TensorflowSaveFormat> spec(
      "TensorflowSaveFormat",
      {{TensorflowSaveFormat::Keras, "Keras"}, {TensorflowSaveFormat::SavedModel, "SavedModel"}},
      Positions::FromBuffered);
  return spec;
}

const Enumeration<HfTask>& describe(Tag<HfTask>) {
  static const Enumeration<HfTask> spec("HfTask",
                                        {
                                            {HfTask::TextClassification, "TextClassification"},
                                            {HfTask::TokenClassification, "TokenClassification"},
                                            {HfTask::QuestionAnswering, "QuestionAnswering"},
                                            {HfTask::Summarization, "Summarization"},
                                            {HfTask::Translation, "Translation"},
                                            {HfTask::TextGeneration, "TextGeneration"},
                                            {HfTask::FillMask, "FillMask"},
                                            {HfTask::ZeroShotClassification, "ZeroShotClassification"},
                                            {HfTask::ImageClassification, "ImageClassification"},
                                            {HfTask::ObjectDetection, "ObjectDetection"},
                                            {HfTask::ImageSegmentation, "ImageSegmentation"},
                                            {HfTask::ImageToText, "ImageToText"},
                                            {HfTask::ImageToImage, "ImageToImage"},
                                            {HfTask::TextToImage, "TextToImage"},
                                            {HfTask::DepthEstimation, "DepthEstimation"},
                                            {HfTask::AudioClassification, "AudioClassification"},
                                            {HfTask::AutomaticSpeechRecognition, "AutomaticSpeechRecognition"},
                                            {HfTask::AudioToAudio, "AudioToAudio"},
                                            {HfTask::TextToSpeech, "TextToSpeech"},
                                            {HfTask::TabularClassification, "TabularClassification"},
                                            {HfTask::TabularRegression, "TabularRegression"},
                                            {HfTask::FeatureExtraction, "FeatureExtraction"},
                                            {HfTask::SentenceSimilarity, "SentenceSimilarity"},
                                            {HfTask::Conversational, "Conversational"},
                                            {HfTask::DocumentQuestionAnswering, "DocumentQuestionAnswering"},
                                            {HfTask::VisualQuestionAnswering, "VisualQuestionAnswering"},
                                            {HfTask::TableQuestionAnswering, "TableQuestionAnswering"},
                                            {HfTask::Embedding, "Embedding"},
                                            {HfTask::MultipleChoice, "MultipleChoice"},
                                            {HfTask::Other, "Other"},
                                        },
                                        Positions::FromBuffered);
  return spec;
}

const RecordSpec& describe(Tag<SampleInput>) {
  static const RecordSpec spec("SampleInput", Unknown::Ignore, {required<&SampleInput::kind>("kind")});
  return spec;
}

namespace model_interface {
namespace {

constexpr std::array<std::string_view, 5> kPlainNames = {"SklearnMeta", "XgboostMeta", "LightgbmMeta", "CatboostMeta",
                                                         "LightningMeta"};

}  // namespace

template <Plain Framework>
const RecordSpec& describe(Tag<PlainMeta<Framework>>) {
  using Meta = PlainMeta<Framework>;
  static const RecordSpec spec(kPlainNames[static_cast<std::size_t>(Framework)], Unknown::Ignore,
                               {
                                   required<&Meta::framework_version>("framework_version"),
                                   optional<&Meta::model_subtype>("model_subtype"),
                               });
  return spec;
}

template const RecordSpec& describe(Tag<SklearnMeta>);
template const RecordSpec& describe(Tag<XgboostMeta>);
template const RecordSpec& describe(Tag<LightgbmMeta>);
template const RecordSpec& describe(Tag<CatboostMeta>);
template const RecordSpec& describe(Tag<LightningMeta>);

const RecordSpec& describe(Tag<TorchMeta>) {
  static const RecordSpec spec("TorchMeta", Unknown::Ignore,
                               {
                                   required<&TorchMeta::framework_version>("framework_version"),
                                   optional<&TorchMeta::model_subtype>("model_subtype"),
                                   required<&TorchMeta::save_format>("save_format"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<TensorflowMeta>) {
  static const RecordSpec spec("TensorflowMeta", Unknown::Ignore,
                               {
                                   required<&TensorflowMeta::framework_version>("framework_version"),
                                   optional<&TensorflowMeta::model_subtype>("model_subtype"),
                                   required<&TensorflowMeta::save_format>("save_format"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<HuggingfaceMeta>) {
  static const RecordSpec spec("HuggingfaceMeta", Unknown::Ignore,
                               {
                                   required<&HuggingfaceMeta::framework_version>("framework_version"),
                                   optional<&HuggingfaceMeta::model_subtype>("model_subtype"),
                                   required<&HuggingfaceMeta::hf_task>("hf_task"),
                                   optional<&HuggingfaceMeta::repo_id>("repo_id"),
                                   optional<&HuggingfaceMeta::revision>("revision"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<CustomMeta>) {
  static const RecordSpec spec("CustomMeta", Unknown::Ignore,
                               {
                                   required<&CustomMeta::framework_version>("framework_version"),
                                   optional<&CustomMeta::model_subtype>("model_subtype"),
                                   required<&CustomMeta::loader_module>("loader_module"),
                                   required<&CustomMeta::loader_class>("loader_class"),
                                   defaulted_unless_empty<&CustomMeta::extra>("extra"),
                               });
  return spec;
}

}  // namespace model_interface

const UnionSpec& describe(Tag<ModelInterface>) {
  using namespace model_interface;
  static const UnionSpec spec =
      UnionDecl<ModelInterface>::adjacently_tagged("ModelInterface", "kind", "meta", Unknown::Ignore)
          .tag_read_as(AdjacentTag::NameInObjectForm)
          .variant<SklearnMeta>("Sklearn")
          .variant<XgboostMeta>("Xgboost")
          .variant<LightgbmMeta>("Lightgbm")
          .variant<CatboostMeta>("Catboost")
          .variant<TorchMeta>("Torch")
          .variant<LightningMeta>("Lightning")
          .variant<TensorflowMeta>("Tensorflow")
          .variant<HuggingfaceMeta>("Huggingface")
          .variant<CustomMeta>("Custom");
  return spec;
}

const RecordSpec& describe(Tag<ModelSpec>) {
  static const RecordSpec spec("ModelSpec", Unknown::Refuse,
                               {
                                   required<&ModelSpec::interface>("interface"),
                                   required<&ModelSpec::task_type>("task_type"),
                                   required<&ModelSpec::signature>("signature"),
                                   optional<&ModelSpec::sample_input>("sample_input"),
                                   defaulted<&ModelSpec::card_refs>("card_refs"),
                               });
  return spec;
}

std::string_view model_interface_kind(const ModelInterface& interface) {
  return describe(Tag<ModelInterface>{}).tags[interface.index()];
}

const std::string& framework_version_of(const ModelInterface& interface) {
  return std::visit([](const auto& meta) -> const std::string& { return meta.framework_version; },
                    static_cast<const ModelInterface::variant&>(interface));
}

}  // namespace velk::spec
