#include "spec/model_data/model_spec_check.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace velk::spec {
namespace {

namespace mi = model_interface;

FieldSpec field(std::string name, std::string dtype, std::vector<Dim> shape = {}) {
  return FieldSpec{std::move(name), std::move(dtype), std::move(shape), false, {}};
}

ModelSpec spec_with(ModelInterface interface, ModelSignature signature = {{field("x", "int8")}, {field("y", "int8")}}) {
  return ModelSpec{std::move(interface), TaskType::Other, std::move(signature), std::nullopt, {}};
}

// The platform error a failing check gives, or nothing when it passes.
std::optional<VelkError> model_check_outcome(const std::function<void()>& check) {
  try {
    check();
    return std::nullopt;
  } catch (const ModelSpecError& error) {
    return error.to_velk_error();
  }
}

struct ModelCheckCase {
  const char* what;
  ModelSpec spec;
  VelkErrorKind kind;
  const char* text;
  const char* details;
};

TEST(ModelSpecCheck, FirstFailureBecomesItsPlatformError) {
  const mi::SklearnMeta sklearn{"1.4", std::nullopt};
  const ModelCheckCase cases[] = {
      {"both lists empty", spec_with(sklearn, {{}, {}}), VelkErrorKind::ModelMissingSignature,
       "[VELK_MODEL_400_MISSING_SIGNATURE] signature.inputs must be non-empty", R"({"side":"inputs"})"},
      {"outputs empty", spec_with(sklearn, {{field("x", "int8")}, {}}), VelkErrorKind::ModelMissingSignature,
       "[VELK_MODEL_400_MISSING_SIGNATURE] signature.outputs must be non-empty", R"({"side":"outputs"})"},
      {"duplicate input", spec_with(sklearn, {{field("x", "int8"), field("x", "int8")}, {field("y", "int8")}}),
       VelkErrorKind::ModelValidation, "[VELK_MODEL_400_VALIDATION] duplicate inputs field name: x",
       R"({"side":"inputs","name":"x","rule":"signature.field_uniqueness"})"},
      {"duplicate output before a bad input dtype",
       spec_with(sklearn, {{field("x", "int8"), field("z", "bad")}, {field("y", "int8"), field("y", "int8")}}),
       VelkErrorKind::ModelValidation, "[VELK_MODEL_400_VALIDATION] duplicate outputs field name: y",
       R"({"side":"outputs","name":"y","rule":"signature.field_uniqueness"})"},
      {"padded dtype", spec_with(sklearn, {{field("x", " int8")}, {field("y", "int8")}}),
       VelkErrorKind::ModelDtypeNormalizeFailed,
       "[VELK_MODEL_400_DTYPE_NORMALIZE_FAILED] dtype string ` int8` is not a canonical Arrow logical dtype",
       R"({"dtype":" int8"})"},
      {"empty dtype in outputs", spec_with(sklearn, {{field("x", "int8")}, {field("y", "")}}),
       VelkErrorKind::ModelDtypeNormalizeFailed,
       "[VELK_MODEL_400_DTYPE_NORMALIZE_FAILED] dtype string `` is not a canonical Arrow logical dtype",
       R"({"dtype":""})"},
      {"dtype before shape",
       spec_with(sklearn, {{field("x", "decimal128(2, 3)", {Dim::fixed(0)})}, {field("y", "int8")}}),
       VelkErrorKind::ModelDtypeNormalizeFailed,
       "[VELK_MODEL_400_DTYPE_NORMALIZE_FAILED] dtype string `decimal128(2, 3)` is not a canonical Arrow logical "
       "dtype",
       R"j({"dtype":"decimal128(2, 3)"})j"},
      {"zero dimension",
       spec_with(sklearn, {{field("a", "int8", {Dim::dynamic(), Dim::fixed(0)})}, {field("y", "int8")}}),
       VelkErrorKind::ModelShapeInvalid,
       "[VELK_MODEL_400_SHAPE_INVALID] shape dim Fixed must be > 0 (got 0 in field `a`)", R"({"field":"a","value":0})"},
      {"negative dimension", spec_with(sklearn, {{field("x", "int8")}, {field("b", "list<int8>", {Dim::fixed(-3)})}}),
       VelkErrorKind::ModelShapeInvalid,
       "[VELK_MODEL_400_SHAPE_INVALID] shape dim Fixed must be > 0 (got -3 in field `b`)",
       R"({"field":"b","value":-3})"},
      {"blank framework version", spec_with(mi::SklearnMeta{"  \u3000", std::nullopt}), VelkErrorKind::ModelValidation,
       "[VELK_MODEL_400_VALIDATION] Sklearn.framework_version must be non-empty",
       R"({"interface_kind":"Sklearn","rule":"framework_version.non_empty"})"},
      {"signature before meta", spec_with(mi::SklearnMeta{"", std::nullopt}, {{}, {}}),
       VelkErrorKind::ModelMissingSignature, "[VELK_MODEL_400_MISSING_SIGNATURE] signature.inputs must be non-empty",
       R"({"side":"inputs"})"},
      {"empty repo id", spec_with(mi::HuggingfaceMeta{"4", std::nullopt, HfTask::Other, "", std::nullopt}),
       VelkErrorKind::ModelValidation,
       "[VELK_MODEL_400_VALIDATION] HuggingfaceMeta.repo_id must be non-empty when present",
       R"({"field":"repo_id","rule":"non_empty_when_some"})"},
      {"named revision", spec_with(mi::HuggingfaceMeta{"4", std::nullopt, HfTask::Other, "org/m", "main"}),
       VelkErrorKind::ModelHfRevisionInvalid,
       "[VELK_MODEL_400_HF_REVISION_INVALID] HuggingfaceMeta.revision must match ^[a-f0-9]{7,40}$: main",
       R"({"revision":"main","pattern":"^[a-f0-9]{7,40}$"})"},
      {"blank hf version", spec_with(mi::HuggingfaceMeta{" ", std::nullopt, HfTask::Other, "", "x"}),
       VelkErrorKind::ModelValidation, "[VELK_MODEL_400_VALIDATION] Huggingface.framework_version must be non-empty",
       R"({"interface_kind":"Huggingface","rule":"framework_version.non_empty"})"},
      {"custom loaders empty", spec_with(mi::CustomMeta{"1", std::nullopt, "", "", {}}),
       VelkErrorKind::ModelCustomLoaderInvalid,
       "[VELK_MODEL_400_CUSTOM_LOADER_INVALID] CustomMeta.loader_module must be non-empty",
       R"({"field":"loader_module"})"},
      {"custom class blank", spec_with(mi::CustomMeta{"1", std::nullopt, "m", " ", {}}),
       VelkErrorKind::ModelCustomLoaderInvalid,
       "[VELK_MODEL_400_CUSTOM_LOADER_INVALID] CustomMeta.loader_class must be non-empty",
       R"({"field":"loader_class"})"},
      {"blank torch version", spec_with(mi::TorchMeta{"", std::nullopt, TorchSaveFormat::Pickle}),
       VelkErrorKind::ModelValidation, "[VELK_MODEL_400_VALIDATION] Torch.framework_version must be non-empty",
       R"({"interface_kind":"Torch","rule":"framework_version.non_empty"})"},
  };
  for (const auto& c : cases) {
    const auto error = model_check_outcome([&] { validate_model_spec(c.spec); });
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(error->kind(), c.kind) << c.what;
    EXPECT_EQ(error->text(), c.text) << c.what;
    EXPECT_EQ(error->details().dump(), c.details) << c.what;
  }
}

TEST(ModelSpecCheck, PassingSpecs) {
  const std::string forty(40, 'a');
  const ModelSpec passing[] = {
      spec_with(mi::SklearnMeta{"1.4", std::nullopt}, {{field("x", "int8")}, {field("x", "list<int8>")}}),
      spec_with(mi::HuggingfaceMeta{"4", std::nullopt, HfTask::Other, std::nullopt, std::nullopt}),
      spec_with(mi::HuggingfaceMeta{"4", std::nullopt, HfTask::Other, "org/m", "abc1234"}),
      spec_with(mi::HuggingfaceMeta{"4", std::nullopt, HfTask::Other, "org/m", forty}),
      spec_with(mi::CustomMeta{"1", std::nullopt, "m", "C", {}}),
      spec_with(mi::SklearnMeta{"1", std::nullopt},
                {{field("x", "int8", {Dim::dynamic("batch"), Dim::fixed(3)})}, {field("y", "int8")}}),
  };
  for (const auto& spec : passing) EXPECT_FALSE(model_check_outcome([&] { validate_model_spec(spec); }).has_value());
}

TEST(ModelSpecCheck, RevisionRule) {
  for (const std::string& revision : {std::string("abc1234"), std::string(40, 'f'), std::string("0123456789abcdef")}) {
    EXPECT_TRUE(is_hex_revision(revision)) << revision;
  }
  for (const std::string& revision : {std::string("ABC1234"), std::string("abc123"), std::string(41, 'a'),
                                      std::string("main"), std::string(" abc1234")}) {
    EXPECT_FALSE(is_hex_revision(revision)) << revision;
  }
}

TEST(ModelSpecCheck, SignatureCheckAlone) {
  const auto error = model_check_outcome([] {
    validate_signature({{field("x", "int8")}, {field("y", "utf8"), field("y", "utf8")}});
  });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message(), "duplicate outputs field name: y");
}

}  // namespace
}  // namespace velk::spec
