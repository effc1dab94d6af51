#include "spec/model_data/model_spec.hpp"

#include <gtest/gtest.h>

#include "base/record/record.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::read_as;

namespace mi = model_interface;

constexpr const char* kSignature = R"({"inputs": [["x", "int8"]], "outputs": [["y", "float32"]]})";

std::string model_spec_with(const std::string& members) {
  return R"({"interface": {"kind": "Sklearn", "meta": {"framework_version": "1.4"}}, "task_type": "Regression", )"
         R"("signature": )" +
         std::string(kSignature) + members + "}";
}

TEST(ModelInterfaceReading, EitherMemberOrderAndExtraMembers) {
  const auto tag_first =
      read_as<ModelInterface>(Input::Parsed, R"({"kind": "Sklearn", "meta": {"framework_version": "1.4"}})");
  const auto meta_first = read_as<ModelInterface>(
      Input::Parsed, R"({"meta": {"framework_version": "1.4", "u": [1]}, "other": 1, "kind": "Sklearn"})");
  EXPECT_EQ(tag_first, meta_first);
  EXPECT_EQ(std::get<mi::SklearnMeta>(tag_first), (mi::SklearnMeta{"1.4", std::nullopt}));
  EXPECT_EQ(model_interface_kind(tag_first), "Sklearn");
  EXPECT_EQ(read_as<ModelInterface>(Input::Parsed, R"(["Torch", {"framework_version": "2", "save_format": "Pickle"}])"),
            read_as<ModelInterface>(Input::Parsed, R"({"kind": "Torch", "meta": ["2", null, "Pickle"]})"));
  const auto torch =
      read_as<ModelInterface>(Input::Parsed, R"({"kind": {"Torch": null}, "meta": ["2", null, {"Pickle": null}]})");
  EXPECT_EQ(std::get<mi::TorchMeta>(torch).save_format, TorchSaveFormat::Pickle);
  const auto held = read_as<ModelInterface>(Input::Parsed, R"({"meta": ["2", null, 1], "kind": "Tensorflow"})");
  EXPECT_EQ(std::get<mi::TensorflowMeta>(held).save_format, TensorflowSaveFormat::SavedModel);
}

TEST(ModelInterfaceReading, MetaRecordsWithOptionalMembers) {
  const auto hf = std::get<mi::HuggingfaceMeta>(read_as<ModelInterface>(
      Input::Parsed,
      R"({"kind": "Huggingface", "meta": {"framework_version": "4", "hf_task": "FillMask", "revision": null}})"));
  EXPECT_EQ(hf.hf_task, HfTask::FillMask);
  EXPECT_FALSE(hf.repo_id || hf.revision);
  const auto custom = read_as<ModelInterface>(
      Input::Parsed,
      R"({"kind": "Custom", "meta": {"framework_version": "1", "loader_module": "m", "loader_class": "C",
          "extra": {"b": "2", "a": "1"}}})");
  EXPECT_EQ(record::write_value(custom).dump(),
            R"({"kind":"Custom","meta":{"framework_version":"1","loader_module":"m","loader_class":"C",)"
            R"("extra":{"a":"1","b":"2"}}})");
}

struct ModelReadFailure {
  const char* json;
  const char* message;
};

TEST(ModelInterfaceReading, Refusals) {
  const ModelReadFailure cases[] = {
      {R"({"kind": "sklearn", "meta": {}})",
       "unknown variant `sklearn`, expected one of `Sklearn`, `Xgboost`, `Lightgbm`, `Catboost`, `Torch`, "
       "`Lightning`, `Tensorflow`, `Huggingface`, `Custom`"},
      {R"({"kind": "Torch", "meta": {"framework_version": "2"}})", "missing field `save_format`"},
      {R"({"kind": "Torch", "meta": {"framework_version": "2", "save_format": "safetensors"}})",
       "unknown variant `safetensors`, expected `Safetensors` or `Pickle`"},
      {R"({"kind": "Huggingface", "meta": {"framework_version": "4"}})", "missing field `hf_task`"},
      {R"({"kind": "Custom", "meta": {"framework_version": "1", "loader_class": "C"}})",
       "missing field `loader_module`"},
      {R"({"kind": "Custom", "meta": {"framework_version": "1", "loader_module": "m", "loader_class": "C",
          "extra": {"a": 1}}})",
       "invalid type: integer `1`, expected a string"},
      {R"({"kind": "Sklearn", "meta": {"framework_version": null}})", "invalid type: null, expected a string"},
      {R"({"kind": "Sklearn", "meta": 3})", "invalid type: integer `3`, expected struct SklearnMeta"},
      {R"({"kind": "Sklearn"})", "missing field `meta`"},
      {R"({"meta": {}})", "missing field `kind`"},
      {R"({"kind": "Sklearn", "kind": "Sklearn", "meta": {}})", "read"},  // a parsed value keeps the last member
      {R"({"kind": 3, "meta": {}})", "invalid type: integer `3`, expected string or map"},
      {R"({"kind": {}, "meta": {}})", "invalid value: map, expected map with a single key"},
      {R"({"kind": {"Sklearn": 1}, "meta": {}})", "invalid type: integer `1`, expected unit"},
      {R"({"kind": "Torch", "meta": ["2"]})", "invalid length 2, expected struct TorchMeta with 3 elements"},
      {R"({"kind": "Torch", "meta": ["2", null]})", "invalid length 2, expected struct TorchMeta with 3 elements"},
      {R"({"kind": "Custom", "meta": ["1", null, "m"]})",
       "invalid length 3, expected struct CustomMeta with 5 elements"},
      {R"(["Torch", {"framework_version": "2", "save_format": "Pickle"}, 1])",
       "invalid length 3, expected fewer elements in array"},
      {R"(["Torch"])", "invalid length 1, expected adjacently tagged enum ModelInterface"},
      {R"([])", "invalid length 0, expected adjacently tagged enum ModelInterface"},
      {R"([1, {}])", "invalid type: integer `1`, expected variant identifier"},
      {R"("Torch")", "invalid type: string \"Torch\", expected adjacently tagged enum ModelInterface"},
  };
  for (const auto& c : cases) {
    if (std::string(c.message) == "read") continue;
    EXPECT_EQ(failure_of<ModelInterface>(Input::Parsed, c.json), c.message) << c.json;
  }
}

TEST(ModelSpecReading, DefaultsAndSampleInput) {
  const auto plain = record::read_from_value<ModelSpec>(Json::parse(model_spec_with("")));
  EXPECT_EQ(plain.task_type, TaskType::Regression);
  EXPECT_FALSE(plain.sample_input.has_value());
  EXPECT_TRUE(plain.card_refs.empty());
  EXPECT_EQ(plain, record::read_from_value<ModelSpec>(Json::parse(model_spec_with(R"(, "sample_input": null)"))));
  const auto with_none =
      record::read_from_value<ModelSpec>(Json::parse(model_spec_with(R"(, "sample_input": {"kind": "None", "x": 1})")));
  EXPECT_EQ(with_none.sample_input, SampleInput{SampleInputKind::None});
  const auto refs = record::read_from_value<ModelSpec>(Json::parse(model_spec_with(
      R"(, "card_refs": ["../data/card.yaml", {"kind": "Data", "name": "iris", "version": "1.0.0"},
          {"sibling": {"kind": "Model", "name": "base", "version": "2.0.0"}}])")));
  EXPECT_EQ(refs.card_refs.size(), 3u);
  const auto written = record::write_value(refs);
  EXPECT_EQ(written["card_refs"][0], "../data/card.yaml");
  EXPECT_FALSE(written.contains("sample_input"));
}

TEST(ModelSpecReading, Refusals) {
  const ModelReadFailure cases[] = {
      {R"({"task_type": "Other", "signature": {"inputs": [], "outputs": []}})", "missing field `interface`"},
      {R"({"task_type": "Other"})", "missing field `interface`"},
      {R"({"interface": ["Sklearn", ["1"]], "signature": {"inputs": [], "outputs": []}})", "missing field `task_type`"},
      {R"({"interface": ["Sklearn", ["1"]], "task_type": "Other"})", "missing field `signature`"},
      {R"({"interface": ["Sklearn", ["1"]], "task_type": null})", "invalid type: null, expected string or map"},
      {R"({"interface": ["Sklearn", ["1"]], "task_type": "regression"})",
       "unknown variant `regression`, expected one of `BinaryClassification`, `MultiClassClassification`, "
       "`Regression`, `Clustering`, `AnomalyDetection`, `Forecasting`, `Generation`, `Other`"},
      {R"({"owner": 1})",
       "unknown field `owner`, expected one of `interface`, `task_type`, `signature`, `sample_input`, `card_refs`"},
      {R"({"card_refs": null})", "invalid type: null, expected a sequence"},
      {R"({"card_refs": [5]})", "data did not match any variant of untagged enum Ref"},
      {R"({"sample_input": {}})", "missing field `kind`"},
      {R"({"sample_input": 1})", "invalid type: integer `1`, expected struct SampleInput"},
      {R"([["Sklearn", ["1"]], "Other"])", "invalid length 2, expected struct ModelSpec with 5 elements"},
      {R"(true)", "invalid type: boolean `true`, expected struct ModelSpec"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of<ModelSpec>(Input::Parsed, c.json), c.message) << c.json;
}

}  // namespace
}  // namespace velk::spec
