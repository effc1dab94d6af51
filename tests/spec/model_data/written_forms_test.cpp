// The written form of Data and Model specs: member order, which members are
// left out, enumeration names, integer widths, and that every written form
// reads back as the same spec.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/failure/write_error.hpp"
#include "base/record/content.hpp"
#include "base/record/record.hpp"
#include "base/record/yaml_source.hpp"
#include "base/time/rfc3339_parse.hpp"
#include "base/yaml/document_stream.hpp"
#include "spec/card/card_spec.hpp"
#include "spec/model_data/data_spec.hpp"
#include "spec/model_data/model_spec.hpp"
#include "support/card_forms.hpp"
#include "support/single_document.hpp"

namespace velk::spec {
namespace {

namespace di = data_interface;
namespace mi = model_interface;

Ref forms_ref(const char* json) { return record::read_from_value<Ref>(Json::parse(json)); }

const std::string kFormsSha(64, 'e');

// Every member present, maps given out of key order, a float in one split.
DataSpec forms_maximal_data() {
  DataSpec spec;
  spec.interface = di::ImageMeta{
      ImageFormat::Webp, forms_ref(R"({"sibling": {"kind": "Artifact", "name": "image-files", "version": "1.2.0"}})"),
      ColorMode::Grayscale};
  spec.schema.columns = {
      FieldSpec{"pixels",
                "fixed_size_list<float32, 3>",
                {Dim::fixed(3), Dim::dynamic(), Dim::dynamic("batch")},
                true,
                {{"unit", "px"}, {"b", "2"}, {"a", "\xC3\xA9t\xC3\xA9"}}},
      FieldSpec{"age", "int64", {Dim::fixed(-1)}, false, {}},
  };
  spec.card_refs = {
      forms_ref(R"({"kind": "Model", "name": "iris-model", "version": "1.0.0", "space": "team-a",
                    "uid": "0190b3a2-7c4d-7e8f-9a0b-1c2d3e4f5a6b"})"),
      forms_ref(R"("../model/card.yaml")"),
  };
  spec.splits["train"] = DataSplit{"train", IndexRange{0, 100}};
  spec.splits["test"] = DataSplit{"test", forms_ref(R"("splits/test.yaml")")};
  spec.splits["adults"] = DataSplit{"adults", ColumnRule{"age", SplitOp::Ge, ColValue(std::int64_t{18})}};
  spec.splits["picked"] = DataSplit{"picked", RowIndices{0, -1, 5}};
  spec.splits["mixed"] = DataSplit{
      "mixed", ColumnRule{"age", SplitOp::In,
                          ColValue(ColValueList{ColValue(std::int64_t{1}), ColValue(2.5), ColValue(std::string("x")),
                                                ColValue(true),
                                                ColValue(ColValueList{ColValue(false), ColValue(std::int64_t{-3})})})}};
  spec.target_columns = {"age", "pixels"};
  spec.sql = SqlLogic{{{"main", "SELECT * FROM t"}, {"by_day", "SELECT day FROM t"}}, "main"};
  spec.stats = DataStats{1000u, 2u, std::numeric_limits<std::uint64_t>::max(), kFormsSha};
  return spec;
}

// Written by hand from the layout: members in declaration order, splits and
// queries by ascending name, extra entries by ascending key.
const std::string kFormsMaximalDataText =
    R"({"interface":{"kind":"Image","meta":{"format":"Webp",)"
    R"("manifest_ref":{"sibling":{"kind":"Artifact","name":"image-files","version":"1.2.0"}},)"
    R"("color_mode":"Grayscale"}},)"
    R"("schema":{"columns":[)"
    R"({"name":"pixels","dtype":"fixed_size_list<float32, 3>","shape":[{"kind":"Fixed","value":3},)"
    R"({"kind":"Dynamic","value":null},{"kind":"Dynamic","value":"batch"}],"nullable":true,)"
    "\"extra\":{\"a\":\"\xC3\xA9t\xC3\xA9\",\"b\":\"2\",\"unit\":\"px\"}},"
    R"({"name":"age","dtype":"int64","shape":[{"kind":"Fixed","value":-1}],"nullable":false}]},)"
    R"("card_refs":[{"kind":"Model","name":"iris-model","version":"1.0.0","space":"team-a",)"
    R"("uid":"0190b3a2-7c4d-7e8f-9a0b-1c2d3e4f5a6b"},"../model/card.yaml"],)"
    R"("splits":{)"
    R"("adults":{"label":"adults","strategy":{"kind":"Column","value":{"name":"age","op":"Ge","value":18}}},)"
    R"("mixed":{"label":"mixed","strategy":{"kind":"Column","value":{"name":"age","op":"In",)"
    R"("value":[1,2.5,"x",true,[false,-3]]}}},)"
    R"("picked":{"label":"picked","strategy":{"kind":"Indices","value":[0,-1,5]}},)"
    R"("test":{"label":"test","strategy":{"kind":"Materialized","value":"splits/test.yaml"}},)"
    R"("train":{"label":"train","strategy":{"kind":"IndexRange","value":{"start":0,"stop":100}}}},)"
    R"("target_columns":["age","pixels"],)"
    R"("sql":{"queries":{"by_day":"SELECT day FROM t","main":"SELECT * FROM t"},"default_query":"main"},)"
    R"("stats":{"row_count":1000,"col_count":2,"byte_count":18446744073709551615,)"
    R"("sha256":"eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"}})";

const std::string kFormsMaximalDataYaml =
    "interface:\n"
    "  kind: Image\n"
    "  meta:\n"
    "    format: Webp\n"
    "    manifest_ref:\n"
    "      sibling:\n"
    "        kind: Artifact\n"
    "        name: image-files\n"
    "        version: 1.2.0\n"
    "    color_mode: Grayscale\n"
    "schema:\n"
    "  columns:\n"
    "  - name: pixels\n"
    "    dtype: fixed_size_list<float32, 3>\n"
    "    shape:\n"
    "    - kind: Fixed\n"
    "      value: 3\n"
    "    - kind: Dynamic\n"
    "      value: null\n"
    "    - kind: Dynamic\n"
    "      value: batch\n"
    "    nullable: true\n"
    "    extra:\n"
    "      a: \xC3\xA9t\xC3\xA9\n"
    "      b: '2'\n"
    "      unit: px\n"
    "  - name: age\n"
    "    dtype: int64\n"
    "    shape:\n"
    "    - kind: Fixed\n"
    "      value: -1\n"
    "    nullable: false\n"
    "card_refs:\n"
    "- kind: Model\n"
    "  name: iris-model\n"
    "  version: 1.0.0\n"
    "  space: team-a\n"
    "  uid: 0190b3a2-7c4d-7e8f-9a0b-1c2d3e4f5a6b\n"
    "- ../model/card.yaml\n"
    "splits:\n"
    "  adults:\n"
    "    label: adults\n"
    "    strategy:\n"
    "      kind: Column\n"
    "      value:\n"
    "        name: age\n"
    "        op: Ge\n"
    "        value: 18\n"
    "  mixed:\n"
    "    label: mixed\n"
    "    strategy:\n"
    "      kind: Column\n"
    "      value:\n"
    "        name: age\n"
    "        op: In\n"
    "        value:\n"
    "        - 1\n"
    "        - 2.5\n"
    "        - x\n"
    "        - true\n"
    "        - - false\n"
    "          - -3\n"
    "  picked:\n"
    "    label: picked\n"
    "    strategy:\n"
    "      kind: Indices\n"
    "      value:\n"
    "      - 0\n"
    "      - -1\n"
    "      - 5\n"
    "  test:\n"
    "    label: test\n"
    "    strategy:\n"
    "      kind: Materialized\n"
    "      value: splits/test.yaml\n"
    "  train:\n"
    "    label: train\n"
    "    strategy:\n"
    "      kind: IndexRange\n"
    "      value:\n"
    "        start: 0\n"
    "        stop: 100\n"
    "target_columns:\n"
    "- age\n"
    "- pixels\n"
    "sql:\n"
    "  queries:\n"
    "    by_day: SELECT day FROM t\n"
    "    main: SELECT * FROM t\n"
    "  default_query: main\n"
    "stats:\n"
    "  row_count: 1000\n"
    "  col_count: 2\n"
    "  byte_count: 18446744073709551615\n"
    "  sha256: eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee\n";

ModelSpec forms_maximal_model() {
  ModelSpec spec;
  spec.interface =
      mi::HuggingfaceMeta{"4.40.0", "LlamaForCausalLM", HfTask::TextGeneration, "meta-llama/Llama-3-8B", "0123abc"};
  spec.task_type = TaskType::Generation;
  spec.signature.inputs = {FieldSpec{"prompt", "utf8", {}, false, {}}};
  spec.signature.outputs = {
      FieldSpec{"logits", "list<float32>", {Dim::dynamic("tokens"), Dim::fixed(32000)}, true, {{"role", "scores"}}}};
  spec.sample_input = SampleInput{SampleInputKind::None};
  spec.card_refs = {forms_ref(R"({"sibling": {"kind": "Data", "name": "iris-data", "version": "2.0.0"}})")};
  return spec;
}

const std::string kFormsMaximalModelText =
    R"({"interface":{"kind":"Huggingface","meta":{"framework_version":"4.40.0","model_subtype":"LlamaForCausalLM",)"
    R"("hf_task":"TextGeneration","repo_id":"meta-llama/Llama-3-8B","revision":"0123abc"}},)"
    R"("task_type":"Generation",)"
    R"("signature":{"inputs":[{"name":"prompt","dtype":"utf8","nullable":false}],)"
    R"("outputs":[{"name":"logits","dtype":"list<float32>","shape":[{"kind":"Dynamic","value":"tokens"},)"
    R"({"kind":"Fixed","value":32000}],"nullable":true,"extra":{"role":"scores"}}]},)"
    R"("sample_input":{"kind":"None"},)"
    R"("card_refs":[{"sibling":{"kind":"Data","name":"iris-data","version":"2.0.0"}}]})";

const std::string kFormsMaximalModelYaml =
    "interface:\n"
    "  kind: Huggingface\n"
    "  meta:\n"
    "    framework_version: 4.40.0\n"
    "    model_subtype: LlamaForCausalLM\n"
    "    hf_task: TextGeneration\n"
    "    repo_id: meta-llama/Llama-3-8B\n"
    "    revision: 0123abc\n"
    "task_type: Generation\n"
    "signature:\n"
    "  inputs:\n"
    "  - name: prompt\n"
    "    dtype: utf8\n"
    "    nullable: false\n"
    "  outputs:\n"
    "  - name: logits\n"
    "    dtype: list<float32>\n"
    "    shape:\n"
    "    - kind: Dynamic\n"
    "      value: tokens\n"
    "    - kind: Fixed\n"
    "      value: 32000\n"
    "    nullable: true\n"
    "    extra:\n"
    "      role: scores\n"
    "sample_input:\n"
    "  kind: None\n"
    "card_refs:\n"
    "- sibling:\n"
    "    kind: Data\n"
    "    name: iris-data\n"
    "    version: 2.0.0\n";

DataSpec forms_minimal_data() {
  DataSpec spec;
  spec.interface = di::ParquetMeta{};
  return spec;
}

ModelSpec forms_minimal_model() {
  ModelSpec spec;
  spec.interface = mi::SklearnMeta{"1.4", std::nullopt};
  return spec;
}

TEST(DataModelWrittenForms, MaximalSpecsInTheLayoutOrder) {
  EXPECT_EQ(record::write_text(forms_maximal_data()), kFormsMaximalDataText);
  EXPECT_EQ(record::write_value(forms_maximal_data()).dump(), kFormsMaximalDataText);
  EXPECT_EQ(record::write_text(forms_maximal_model()), kFormsMaximalModelText);
  EXPECT_EQ(record::write_value(forms_maximal_model()).dump(), kFormsMaximalModelText);
  EXPECT_EQ(record::write_yaml(forms_maximal_data()), kFormsMaximalDataYaml);
  EXPECT_EQ(record::write_yaml(forms_maximal_model()), kFormsMaximalModelYaml);
}

TEST(DataModelWrittenForms, EmptyMembersLeftOutExceptThoseAlwaysWritten) {
  const std::string data =
      R"({"interface":{"kind":"Parquet","meta":{"compression":"Snappy"}},"schema":{},"card_refs":[],)"
      R"("stats":{"byte_count":0,"sha256":""}})";
  EXPECT_EQ(record::write_text(forms_minimal_data()), data);
  EXPECT_EQ(record::write_value(forms_minimal_data()).dump(), data);
  const std::string model = R"({"interface":{"kind":"Sklearn","meta":{"framework_version":"1.4"}},"task_type":"Other",)"
                            R"("signature":{"inputs":[],"outputs":[]},"card_refs":[]})";
  EXPECT_EQ(record::write_text(forms_minimal_model()), model);
  EXPECT_EQ(record::write_value(forms_minimal_model()).dump(), model);
  EXPECT_EQ(record::write_yaml(forms_minimal_data()),
            "interface:\n"
            "  kind: Parquet\n"
            "  meta:\n"
            "    compression: Snappy\n"
            "schema: {}\n"
            "card_refs: []\n"
            "stats:\n"
            "  byte_count: 0\n"
            "  sha256: ''\n");
  EXPECT_EQ(record::write_yaml(forms_minimal_model()),
            "interface:\n"
            "  kind: Sklearn\n"
            "  meta:\n"
            "    framework_version: '1.4'\n"
            "task_type: Other\n"
            "signature:\n"
            "  inputs: []\n"
            "  outputs: []\n"
            "card_refs: []\n");

  EXPECT_EQ(record::write_text(SqlLogic{{}, "main"}), R"({"queries":{},"default_query":"main"})");
  EXPECT_EQ(record::write_text(SqlLogic{}), R"({"queries":{}})");
  EXPECT_EQ(record::write_text(DataStats{std::nullopt, 0u, 7, "x"}), R"({"col_count":0,"byte_count":7,"sha256":"x"})");
}

// In the value form a number that is not negative is held unsigned, as a
// JSON reader holds it; the largest unsigned counts stay whole and negative
// sizes keep their sign.
TEST(DataModelWrittenForms, IntegersKeepTheirWidthAndSign) {
  const Json value = record::write_value(forms_maximal_data());
  const Json& byte_count = value["stats"]["byte_count"];
  EXPECT_TRUE(byte_count.is_number_unsigned());
  EXPECT_EQ(byte_count.get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  const Json& fixed = value["schema"]["columns"][1]["shape"][0]["value"];
  EXPECT_TRUE(fixed.is_number_integer() && !fixed.is_number_unsigned());
  EXPECT_EQ(fixed.get<std::int64_t>(), -1);
  EXPECT_EQ(value["splits"]["picked"]["strategy"]["value"][1].get<std::int64_t>(), -1);
  EXPECT_EQ(value, Json::parse(kFormsMaximalDataText));
}

struct FormsInterfaceCase {
  DataInterface interface;
  const char* text;
};

TEST(DataModelWrittenForms, DataInterfaceMetas) {
  const FormsInterfaceCase cases[] = {
      {di::PandasMeta{"2.2.1", ParquetCompression::Snappy},
       R"({"kind":"Pandas","meta":{"framework_version":"2.2.1","compression":"Snappy"}})"},
      {di::PolarsMeta{"0.20", ParquetCompression::None},
       R"({"kind":"Polars","meta":{"framework_version":"0.20","compression":"None"}})"},
      {di::ArrowMeta{"15.0", ArrowFormat::Parquet},
       R"({"kind":"Arrow","meta":{"framework_version":"15.0","format":"Parquet"}})"},
      {di::ArrowMeta{"15.0", ArrowFormat::Ipc},
       R"({"kind":"Arrow","meta":{"framework_version":"15.0","format":"Ipc"}})"},
      {di::ParquetMeta{ParquetCompression::Lz4, std::nullopt}, R"({"kind":"Parquet","meta":{"compression":"Lz4"}})"},
      {di::ParquetMeta{ParquetCompression::Gzip, 0u},
       R"({"kind":"Parquet","meta":{"compression":"Gzip","row_group_size":0}})"},
      {di::ParquetMeta{ParquetCompression::Zstd, 4294967295u},
       R"({"kind":"Parquet","meta":{"compression":"Zstd","row_group_size":4294967295}})"},
      {di::NumpyMeta{"float32", {}, NumpyFormat::Npz}, R"({"kind":"Numpy","meta":{"dtype":"float32","format":"Npz"}})"},
      {di::NumpyMeta{"int8", {2, -1}, NumpyFormat::Npy},
       R"({"kind":"Numpy","meta":{"dtype":"int8","shape":[2,-1],"format":"Npy"}})"},
      {di::TorchMeta{"2.1", TorchSaveFormat::Pickle},
       R"({"kind":"Torch","meta":{"framework_version":"2.1","save_format":"Pickle"}})"},
      {di::TorchMeta{"2.1", TorchSaveFormat::Safetensors},
       R"({"kind":"Torch","meta":{"framework_version":"2.1","save_format":"Safetensors"}})"},
      {di::SqlMeta{"duckdb", std::nullopt}, R"({"kind":"Sql","meta":{"dialect":"duckdb"}})"},
      {di::SqlMeta{"postgres", "warehouse"},
       R"({"kind":"Sql","meta":{"dialect":"postgres","connection_hint":"warehouse"}})"},
      {di::JsonlMeta{JsonlCompression::None, std::nullopt}, R"({"kind":"Jsonl","meta":{"compression":"None"}})"},
      {di::JsonlMeta{JsonlCompression::Gzip, std::numeric_limits<std::uint64_t>::max()},
       R"({"kind":"Jsonl","meta":{"compression":"Gzip","lines_per_file":18446744073709551615}})"},
      {di::JsonlMeta{JsonlCompression::Zstd, 10u},
       R"({"kind":"Jsonl","meta":{"compression":"Zstd","lines_per_file":10}})"},
      {di::ImageMeta{ImageFormat::Png, std::nullopt, ColorMode::Rgba},
       R"({"kind":"Image","meta":{"format":"Png","color_mode":"Rgba"}})"},
      {di::ImageMeta{ImageFormat::Jpeg, forms_ref(R"("files.yaml")"), ColorMode::Rgb},
       R"({"kind":"Image","meta":{"format":"Jpeg","manifest_ref":"files.yaml","color_mode":"Rgb"}})"},
      {di::ImageMeta{ImageFormat::Mixed, std::nullopt, ColorMode::Rgb},
       R"({"kind":"Image","meta":{"format":"Mixed","color_mode":"Rgb"}})"},
      {di::TextMeta{"utf-8", std::nullopt}, R"({"kind":"Text","meta":{"encoding":"utf-8"}})"},
      {di::TextMeta{"latin-1", forms_ref(R"({"kind": "Data", "name": "corpus", "version": "0.1.0"})")},
       R"({"kind":"Text","meta":{"encoding":"latin-1","manifest_ref":{"kind":"Data","name":"corpus","version":"0.1.0"}}})"},
      {di::HuggingfaceMeta{"imdb", std::nullopt, std::nullopt, std::nullopt},
       R"({"kind":"Huggingface","meta":{"dataset_id":"imdb"}})"},
      {di::HuggingfaceMeta{"imdb", std::nullopt, "train", std::nullopt},
       R"({"kind":"Huggingface","meta":{"dataset_id":"imdb","split":"train"}})"},
      {di::HuggingfaceMeta{"imdb", "abcdef0", "test", "plain"},
       R"({"kind":"Huggingface","meta":{"dataset_id":"imdb","revision":"abcdef0","split":"test","config":"plain"}})"},
      {di::CustomDataMeta{"loaders", "Frames", {}},
       R"({"kind":"Custom","meta":{"loader_module":"loaders","loader_class":"Frames"}})"},
      {di::CustomDataMeta{"loaders", "Frames", {{"z", "1"}, {"a", "2"}}},
       R"({"kind":"Custom","meta":{"loader_module":"loaders","loader_class":"Frames","extra":{"a":"2","z":"1"}}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(record::write_text(c.interface), c.text);
    EXPECT_EQ(record::write_value(c.interface).dump(), c.text);
    EXPECT_EQ(record::read_from_text<DataInterface>(c.text), c.interface) << c.text;
  }
}

struct FormsModelInterfaceCase {
  ModelInterface interface;
  const char* text;
};

TEST(DataModelWrittenForms, ModelInterfaceMetas) {
  const FormsModelInterfaceCase cases[] = {
      {mi::SklearnMeta{"1.4", std::nullopt}, R"({"kind":"Sklearn","meta":{"framework_version":"1.4"}})"},
      {mi::XgboostMeta{"2.0", "XGBClassifier"},
       R"({"kind":"Xgboost","meta":{"framework_version":"2.0","model_subtype":"XGBClassifier"}})"},
      {mi::LightgbmMeta{"4.3", std::nullopt}, R"({"kind":"Lightgbm","meta":{"framework_version":"4.3"}})"},
      {mi::CatboostMeta{"1.2", "CatBoostRegressor"},
       R"({"kind":"Catboost","meta":{"framework_version":"1.2","model_subtype":"CatBoostRegressor"}})"},
      {mi::TorchMeta{"2.1", std::nullopt, TorchSaveFormat::Safetensors},
       R"({"kind":"Torch","meta":{"framework_version":"2.1","save_format":"Safetensors"}})"},
      {mi::TorchMeta{"2.1", "ResNet", TorchSaveFormat::Pickle},
       R"({"kind":"Torch","meta":{"framework_version":"2.1","model_subtype":"ResNet","save_format":"Pickle"}})"},
      {mi::LightningMeta{"2.2", std::nullopt}, R"({"kind":"Lightning","meta":{"framework_version":"2.2"}})"},
      {mi::TensorflowMeta{"2.15", std::nullopt, TensorflowSaveFormat::Keras},
       R"({"kind":"Tensorflow","meta":{"framework_version":"2.15","save_format":"Keras"}})"},
      {mi::TensorflowMeta{"2.15", "Sequential", TensorflowSaveFormat::SavedModel},
       R"({"kind":"Tensorflow","meta":{"framework_version":"2.15","model_subtype":"Sequential","save_format":"SavedModel"}})"},
      {mi::HuggingfaceMeta{"4.40", std::nullopt, HfTask::TextGeneration, std::nullopt, std::nullopt},
       R"({"kind":"Huggingface","meta":{"framework_version":"4.40","hf_task":"TextGeneration"}})"},
      {mi::HuggingfaceMeta{"4.40", std::nullopt, HfTask::Other, std::nullopt, "abc1234"},
       R"({"kind":"Huggingface","meta":{"framework_version":"4.40","hf_task":"Other","revision":"abc1234"}})"},
      {mi::CustomMeta{"1", std::nullopt, "m", "C", {}},
       R"({"kind":"Custom","meta":{"framework_version":"1","loader_module":"m","loader_class":"C"}})"},
      {mi::CustomMeta{"1", "wrapped", "m", "C", {{"b", "2"}, {"a", "1"}}},
       R"({"kind":"Custom","meta":{"framework_version":"1","model_subtype":"wrapped","loader_module":"m",)"
       R"("loader_class":"C","extra":{"a":"1","b":"2"}}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(record::write_text(c.interface), c.text);
    EXPECT_EQ(record::write_value(c.interface).dump(), c.text);
    EXPECT_EQ(record::read_from_text<ModelInterface>(c.text), c.interface) << c.text;
  }
}

// Each value of an enumeration, in declaration order, written as its name.
template <typename E>
void expect_forms_names(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto value = static_cast<E>(i);
    EXPECT_EQ(record::write_text(value), "\"" + names[i] + "\"");
    EXPECT_EQ(record::read_from_text<E>("\"" + names[i] + "\""), value);
  }
}

TEST(DataModelWrittenForms, EnumerationNames) {
  expect_forms_names<ParquetCompression>({"None", "Snappy", "Gzip", "Zstd", "Lz4"});
  expect_forms_names<JsonlCompression>({"None", "Gzip", "Zstd"});
  expect_forms_names<ArrowFormat>({"Ipc", "Parquet"});
  expect_forms_names<NumpyFormat>({"Npy", "Npz"});
  expect_forms_names<TorchSaveFormat>({"Safetensors", "Pickle"});
  expect_forms_names<TensorflowSaveFormat>({"Keras", "SavedModel"});
  expect_forms_names<ImageFormat>({"Png", "Jpeg", "Webp", "Mixed"});
  expect_forms_names<ColorMode>({"Rgb", "Rgba", "Grayscale"});
  expect_forms_names<TaskType>({"BinaryClassification", "MultiClassClassification", "Regression", "Clustering",
                                "AnomalyDetection", "Forecasting", "Generation", "Other"});
  expect_forms_names<SampleInputKind>(
      {"Pandas", "Polars", "Arrow", "Numpy", "Torch", "Tf", "Dict", "List", "Tuple", "Str", "None"});
  expect_forms_names<SplitOp>({"Eq", "Ne", "Gt", "Ge", "Lt", "Le", "In"});
  expect_forms_names<HfTask>({"TextClassification",
                              "TokenClassification",
                              "QuestionAnswering",
                              "Summarization",
                              "Translation",
                              "TextGeneration",
                              "FillMask",
                              "ZeroShotClassification",
                              "ImageClassification",
                              "ObjectDetection",
                              "ImageSegmentation",
                              "ImageToText",
                              "ImageToImage",
                              "TextToImage",
                              "DepthEstimation",
                              "AudioClassification",
                              "AutomaticSpeechRecognition",
                              "AudioToAudio",
                              "TextToSpeech",
                              "TabularClassification",
                              "TabularRegression",
                              "FeatureExtraction",
                              "SentenceSimilarity",
                              "Conversational",
                              "DocumentQuestionAnswering",
                              "VisualQuestionAnswering",
                              "TableQuestionAnswering",
                              "Embedding",
                              "MultipleChoice",
                              "Other"});
  EXPECT_EQ(record::write_text(SampleInput{SampleInputKind::None}), R"({"kind":"None"})");
}

// The value of a column rule, bare, in JSON text and in YAML (where it
// stands under the rule's `value`).
TEST(DataModelWrittenForms, ColumnValuesAreWrittenBare) {
  const auto instant = [](const char* text) { return ColValue(time::parse_rfc3339(text)); };
  struct {
    ColValue value;
    const char* text;
    const char* yaml;
  } cases[] = {
      {ColValue(std::int64_t{-7}), "-7", "-7\n"},
      {ColValue(1.0), "1.0", "1.0\n"},
      {ColValue(1e16), "1e+16", "1e16\n"},
      {ColValue(1.5e-7), "1.5e-7", "1.5e-7\n"},
      {ColValue(std::nan("")), "null", ".nan\n"},
      {ColValue(std::numeric_limits<double>::infinity()), "null", ".inf\n"},
      {ColValue(-std::numeric_limits<double>::infinity()), "null", "-.inf\n"},
      {ColValue(std::string("a\"b")), R"("a\"b")", "a\"b\n"},
      {ColValue(std::string("1.5")), R"("1.5")", "'1.5'\n"},
      {ColValue(false), "false", "false\n"},
      {instant("2024-05-01T14:00:00+02:00"), R"("2024-05-01T12:00:00Z")", "2024-05-01T12:00:00Z\n"},
      {instant("2024-05-01T12:00:00.0015Z"), R"("2024-05-01T12:00:00.001500Z")", "2024-05-01T12:00:00.001500Z\n"},
      {instant("2024-05-01T12:00:00.5Z"), R"("2024-05-01T12:00:00.500Z")", "2024-05-01T12:00:00.500Z\n"},
      {instant("2024-05-01T12:00:00.000000001Z"), R"("2024-05-01T12:00:00.000000001Z")",
       "2024-05-01T12:00:00.000000001Z\n"},
      {ColValue(ColValueList{ColValue(ColValueList{}), ColValue(std::nan(""))}), "[[],null]", "\n- []\n- .nan\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(record::write_text(c.value), c.text);
    EXPECT_EQ(record::write_value(c.value), Json::parse(c.text)) << c.text;
    const std::string yaml_value = std::string(c.yaml).starts_with("\n") ? c.yaml : std::string(" ") + c.yaml;
    EXPECT_EQ(record::write_yaml(ColumnRule{"v", SplitOp::In, c.value}), "name: v\nop: In\nvalue:" + yaml_value);
  }
  // A written instant is text, and reads back as text.
  const ColValue instant_value = instant("2024-05-01T12:00:00.5Z");
  EXPECT_EQ(record::read_from_text<ColValue>(record::write_text(instant_value)),
            ColValue(std::string("2024-05-01T12:00:00.500Z")));
}

// Every written form read back through every reader gives the same spec;
// from YAML also the way a card document's spec is read, as a value first.
template <typename T>
void expect_forms_round_trip(const T& spec) {
  const Json value = record::write_value(spec);
  EXPECT_EQ(record::read_from_value<T>(value), spec);
  EXPECT_EQ(record::read_from_buffered<T>(record::content_from_json(value)), spec);
  EXPECT_EQ(record::read_from_text<T>(record::write_text(spec)), spec);
  EXPECT_EQ(record::read_from_text<T>(record::write_indented_text(spec)), spec);
  const yaml::Document document = velk::testing::read_single_document(record::write_yaml(spec));
  EXPECT_EQ(record::read_from_yaml<T>(document, record::YamlScalars::AsWritten), spec);
  EXPECT_EQ(record::read_from_yaml<T>(document, record::YamlScalars::TypedFirst), spec);
  EXPECT_EQ(record::read_from_value<T>(record::read_from_yaml<Json>(document, record::YamlScalars::AsWritten)), spec);
}

// Texts that YAML readers would take for something else unless quoted.
DataSpec forms_texts_data() {
  DataSpec spec = forms_minimal_data();
  spec.interface = di::CustomDataMeta{"true",
                                      "0x1F",
                                      {{"a", "yes"},
                                       {"b", "No"},
                                       {"c", "0123"},
                                       {"d", "1.5"},
                                       {"e", "null"},
                                       {"f", ""},
                                       {"g", "two\nlines"},
                                       {"h", "~"},
                                       {"i", "on"},
                                       {"j", "Y"},
                                       {"k", "-.inf"},
                                       {"l", "1e16"},
                                       {"m", "- item"},
                                       {"n", "key: value"}}};
  spec.stats.sha256 = "#not a comment";
  return spec;
}

TEST(DataModelWrittenForms, EveryFormReadsBack) {
  expect_forms_round_trip(forms_maximal_data());
  expect_forms_round_trip(forms_minimal_data());
  expect_forms_round_trip(forms_maximal_model());
  expect_forms_round_trip(forms_minimal_model());
  DataSpec sql_only = forms_minimal_data();
  sql_only.sql = SqlLogic{{}, "main"};
  expect_forms_round_trip(sql_only);
  expect_forms_round_trip(forms_texts_data());
}

// Data and Model cards through the envelope's every form and reader, one
// card per data interface and per model interface among them.
TEST(DataModelWrittenForms, CardsThroughEveryForm) {
  // Without its float, the maximal spec's indented text is also compared
  // with Python's.
  DataSpec float_free = forms_maximal_data();
  float_free.splits.erase("mixed");
  std::vector<std::pair<CardKind, CardSpec>> specs = {
      {CardKind::Data, CardSpec(forms_maximal_data())},   {CardKind::Data, CardSpec(float_free)},
      {CardKind::Data, CardSpec(forms_minimal_data())},   {CardKind::Data, CardSpec(forms_texts_data())},
      {CardKind::Model, CardSpec(forms_maximal_model())}, {CardKind::Model, CardSpec(forms_minimal_model())},
  };
  DataSpec floats = forms_minimal_data();
  floats.splits["big"] = DataSplit{"big", ColumnRule{"v", SplitOp::Lt, ColValue(1e16)}};
  floats.splits["small"] = DataSplit{"small", ColumnRule{"v", SplitOp::Gt, ColValue(ColValueList{ColValue(-0.5)})}};
  specs.emplace_back(CardKind::Data, CardSpec(floats));
  const DataInterface data_interfaces[] = {
      di::PandasMeta{"2.2", ParquetCompression::Gzip},
      di::PolarsMeta{"0.20", ParquetCompression::None},
      di::ArrowMeta{"15", ArrowFormat::Parquet},
      di::ParquetMeta{ParquetCompression::Zstd, 64u},
      di::NumpyMeta{"f4", {-1, 3}, NumpyFormat::Npz},
      di::TorchMeta{"2.1", TorchSaveFormat::Pickle},
      di::SqlMeta{"duckdb", "local"},
      di::JsonlMeta{JsonlCompression::Gzip, 1000u},
      di::TextMeta{"utf-8", forms_ref(R"("texts.yaml")")},
      di::HuggingfaceMeta{"imdb", "abcdef0", "train", "plain"},
  };
  for (const auto& interface : data_interfaces) {
    DataSpec spec = forms_minimal_data();
    spec.interface = interface;
    specs.emplace_back(CardKind::Data, CardSpec(std::move(spec)));
  }
  const ModelInterface model_interfaces[] = {
      mi::XgboostMeta{"2.0", "XGBClassifier"},
      mi::LightgbmMeta{"4.3", std::nullopt},
      mi::CatboostMeta{"1.2", std::nullopt},
      mi::TorchMeta{"2.1", std::nullopt, TorchSaveFormat::Safetensors},
      mi::LightningMeta{"2.2", "Module"},
      mi::TensorflowMeta{"2.15", std::nullopt, TensorflowSaveFormat::SavedModel},
      mi::CustomMeta{"1", std::nullopt, "m", "C", {{"b", "2"}, {"a", "no"}}},
  };
  for (const auto& interface : model_interfaces) {
    ModelSpec spec = forms_minimal_model();
    spec.interface = interface;
    spec.sample_input = SampleInput{SampleInputKind::Tf};
    specs.emplace_back(CardKind::Model, CardSpec(std::move(spec)));
  }
  velk::testing::expect_spec_forms(specs);
}

// A path reference that is not UTF-8 fails the whole write, in every form
// and wherever the reference stands.
TEST(DataModelWrittenForms, PathsThatAreNotUtf8FailTheWrite) {
  const Ref bad{PathRef{"data/\xFF.yaml"}};
  DataSpec in_card_refs = forms_minimal_data();
  in_card_refs.card_refs = {forms_ref(R"("fine.yaml")"), bad};
  DataSpec in_manifest = forms_minimal_data();
  in_manifest.interface = di::ImageMeta{ImageFormat::Png, bad, ColorMode::Rgb};
  DataSpec in_split = forms_minimal_data();
  in_split.splits["rows"] = DataSplit{"rows", bad};
  ModelSpec in_model = forms_minimal_model();
  in_model.card_refs = {bad};
  const auto expect_refused = [](const auto& spec) {
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { record::write_value(spec); }, [&] { record::write_text(spec); },
             [&] { record::write_indented_text(spec); }, [&] { record::write_yaml(spec); }}) {
      try {
        write();
        ADD_FAILURE() << "written";
      } catch (const WriteError& error) {
        EXPECT_STREQ(error.what(), "path contains invalid UTF-8 characters");
      }
    }
  };
  expect_refused(in_card_refs);
  expect_refused(in_manifest);
  expect_refused(in_split);
  expect_refused(in_model);
}

}  // namespace
}  // namespace velk::spec
