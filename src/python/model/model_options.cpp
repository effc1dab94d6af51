#include "python/model/model_options.hpp"

#include <array>
#include <string>
#include <vector>

#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

struct TaskRow {
  spec::HfTask task;
  std::string_view token;
  std::string_view auto_class;
};

// In the order of the tasks' declaration.
constexpr std::array<TaskRow, 30> kTasks{{
    {spec::HfTask::TextClassification, "text-classification", "AutoModelForSequenceClassification"},
    {spec::HfTask::TokenClassification, "token-classification", "AutoModelForTokenClassification"},
    {spec::HfTask::QuestionAnswering, "question-answering", "AutoModelForQuestionAnswering"},
    {spec::HfTask::Summarization, "summarization", "AutoModelForSeq2SeqLM"},
    {spec::HfTask::Translation, "translation", "AutoModelForSeq2SeqLM"},
    {spec::HfTask::TextGeneration, "text-generation", "AutoModelForCausalLM"},
    {spec::HfTask::FillMask, "fill-mask", "AutoModelForMaskedLM"},
    {spec::HfTask::ZeroShotClassification, "zero-shot-classification", "AutoModelForSequenceClassification"},
    {spec::HfTask::ImageClassification, "image-classification", "AutoModelForImageClassification"},
    {spec::HfTask::ObjectDetection, "object-detection", "AutoModelForObjectDetection"},
    {spec::HfTask::ImageSegmentation, "image-segmentation", "AutoModelForImageSegmentation"},
    {spec::HfTask::ImageToText, "image-to-text", "AutoModelForVision2Seq"},
    {spec::HfTask::ImageToImage, "image-to-image", "AutoModelForImageToImage"},
    {spec::HfTask::TextToImage, "text-to-image", "AutoModel"},
    {spec::HfTask::DepthEstimation, "depth-estimation", "AutoModelForDepthEstimation"},
    {spec::HfTask::AudioClassification, "audio-classification", "AutoModelForAudioClassification"},
    {spec::HfTask::AutomaticSpeechRecognition, "automatic-speech-recognition", "AutoModelForSpeechSeq2Seq"},
    {spec::HfTask::AudioToAudio, "audio-to-audio", "AutoModel"},
    {spec::HfTask::TextToSpeech, "text-to-speech", "AutoModelForTextToSpectrogram"},
    {spec::HfTask::TabularClassification, "tabular-classification", "AutoModel"},
    {spec::HfTask::TabularRegression, "tabular-regression", "AutoModel"},
    {spec::HfTask::FeatureExtraction, "feature-extraction", "AutoModel"},
    {spec::HfTask::SentenceSimilarity, "sentence-similarity", "AutoModel"},
    {spec::HfTask::Conversational, "conversational", "AutoModelForCausalLM"},
    {spec::HfTask::DocumentQuestionAnswering, "document-question-answering", "AutoModelForDocumentQuestionAnswering"},
    {spec::HfTask::VisualQuestionAnswering, "visual-question-answering", "AutoModelForVisualQuestionAnswering"},
    {spec::HfTask::TableQuestionAnswering, "table-question-answering", "AutoModelForTableQuestionAnswering"},
    {spec::HfTask::Embedding, "embedding", "AutoModel"},
    {spec::HfTask::MultipleChoice, "multiple-choice", "AutoModelForMultipleChoice"},
    {spec::HfTask::Other, "other", "AutoModel"},
}};

const TaskRow& task_row(spec::HfTask task) {
  for (const TaskRow& row : kTasks) {
    if (row.task == task) return row;
  }
  return kTasks.back();
}

}  // namespace

spec::TorchSaveFormat parse_torch_save_format(std::string_view text) {
  const std::string normalized = normalize_option_text(text);
  if (normalized == "safetensors") return spec::TorchSaveFormat::Safetensors;
  if (normalized == "pickle") return spec::TorchSaveFormat::Pickle;
  throw invalid_interface_option("save_format", normalized, {"safetensors", "pickle"});
}

std::string_view torch_save_format_token(spec::TorchSaveFormat format) {
  return format == spec::TorchSaveFormat::Pickle ? "pickle" : "safetensors";
}

spec::TensorflowSaveFormat parse_tensorflow_save_format(std::string_view text) {
  const std::string normalized = normalize_option_text(text);
  if (normalized == "keras") return spec::TensorflowSaveFormat::Keras;
  if (normalized == "savedmodel" || normalized == "saved_model") return spec::TensorflowSaveFormat::SavedModel;
  throw invalid_interface_option("save_format", normalized, {"keras", "savedmodel"});
}

std::string_view tensorflow_save_format_token(spec::TensorflowSaveFormat format) {
  return format == spec::TensorflowSaveFormat::SavedModel ? "savedmodel" : "keras";
}

spec::HfTask parse_hf_task(std::string_view text) {
  const std::string normalized = normalize_option_text(text);
  std::vector<std::string_view> accepted;
  for (const TaskRow& row : kTasks) {
    if (normalize_option_text(row.token) == normalized) return row.task;
    accepted.push_back(row.token);
  }
  throw invalid_interface_option("hf_task", normalized, accepted);
}

std::string_view hf_task_token(spec::HfTask task) { return task_row(task).token; }

std::string_view hf_task_auto_class(spec::HfTask task) { return task_row(task).auto_class; }

}  // namespace velk::python
