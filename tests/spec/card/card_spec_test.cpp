#include <gtest/gtest.h>

#include <string>

#include "spec/card/card_spec.hpp"

namespace velk::spec {
namespace {

const Json kDataInterface = {{"kind", "Parquet"}, {"meta", Json::object()}};
const Json kStats = {{"byte_count", 10}, {"sha256", "ab"}};

Json data_spec() { return Json{{"interface", kDataInterface}, {"schema", Json::object()}, {"stats", kStats}}; }

Json model_spec() {
  return Json{{"interface", {{"kind", "Sklearn"}, {"meta", {{"framework_version", "1.5.0"}}}}},
              {"task_type", "Regression"},
              {"signature", {{"inputs", Json::array()}, {"outputs", Json::array()}}}};
}

template <class Kind>
bool holds(const CardSpec& spec) {
  return spec.holds<Kind>();
}

std::string card_spec_failure(CardKind kind, const Json& spec) {
  try {
    deserialize_card_spec(kind, spec);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

TEST(CardSpec, KindChoosesTheRecord) {
  EXPECT_TRUE(holds<DataSpec>(deserialize_card_spec(CardKind::Data, data_spec())));
  EXPECT_TRUE(holds<ModelSpec>(deserialize_card_spec(CardKind::Model, model_spec())));
  EXPECT_TRUE(holds<ExperimentSpec>(deserialize_card_spec(CardKind::Experiment, Json::array())));
  EXPECT_TRUE(holds<ServiceSpec>(deserialize_card_spec(CardKind::Service, Json::object())));
  EXPECT_TRUE(holds<PolicySpec>(deserialize_card_spec(CardKind::Policy, Json::array())));
  EXPECT_TRUE(holds<AuditSpec>(deserialize_card_spec(CardKind::Audit, Json::array())));
  EXPECT_TRUE(holds<McpSpec>(deserialize_card_spec(CardKind::Mcp, Json{{"server_name", "x"}})));
  EXPECT_TRUE(holds<ArtifactSpec>(deserialize_card_spec(CardKind::Artifact, Json{{"artifact_kind", "onnx"}})));
  const Json prompt = {{"provider", "openai"},
                       {"model", "gpt-4o"},
                       {"format", "chat_completion"},
                       {"body", {{"messages", {{{"role", "user"}, {"content", "hi"}}}}}}};
  EXPECT_TRUE(holds<PromptSpec>(deserialize_card_spec(CardKind::Prompt, prompt)));
  EXPECT_TRUE(holds<AgentSpec>(
      deserialize_card_spec(CardKind::Agent, Json{{"prompt", prompt}, {"execution_route", {{"kind", "native"}}}})));
  EXPECT_EQ(card_spec_failure(CardKind::Agent, Json{{"prompt", prompt}}), "missing field `execution_route`");
  // The same value read for another kind is that kind's record or its refusal.
  EXPECT_EQ(card_spec_failure(CardKind::Model, data_spec()),
            "unknown variant `Parquet`, expected one of `Sklearn`, `Xgboost`, `Lightgbm`, `Catboost`, `Torch`, "
            "`Lightning`, `Tensorflow`, `Huggingface`, `Custom`");
}

TEST(CardSpec, TypeMemberIsDroppedUnread) {
  Json typed = data_spec();
  typed["type"] = "Model";
  EXPECT_EQ(deserialize_card_spec(CardKind::Data, typed).get<DataSpec>(),
            deserialize_card_spec(CardKind::Data, data_spec()).get<DataSpec>());
  EXPECT_EQ(card_spec_failure(CardKind::Model, Json{{"type", 1}}), "missing field `interface`");
  EXPECT_EQ(card_spec_failure(CardKind::Service, Json{{"type", "svc"}, {"description", "d"}}), "read");
  // The last member moves into the place of `type`, so its fault is met first.
  const Json moved = Json::parse(R"({"type": 0, "schema": 5, "stats": "bad"})");
  EXPECT_EQ(card_spec_failure(CardKind::Data, moved), "invalid type: string \"bad\", expected struct DataStats");
}

TEST(CardSpec, ExternalIsAlwaysRefused) {
  const std::string refusal = "External is a forward-compatibility variant; use a named card kind";
  EXPECT_EQ(card_spec_failure(CardKind::External, data_spec()), refusal);
  EXPECT_EQ(card_spec_failure(CardKind::External, nullptr), refusal);
  try {
    parse_card_spec(CardKind::External, data_spec());
    FAIL() << "read";
  } catch (const SpecDecodeError& error) {
    EXPECT_EQ(error.kind(), "External");
    EXPECT_EQ(error.message(), refusal);
    EXPECT_STREQ(error.what(), ("spec decode failed for kind External: " + refusal).c_str());
  }
}

TEST(CardSpec, RefusalTextsPassThroughUnchanged) {
  const std::tuple<CardKind, Json, std::string> cases[] = {
      {CardKind::Data, Json{{"note", 1}, {"interface", 5}},
       "unknown field `note`, expected one of `interface`, `schema`, `card_refs`, `splits`, `target_columns`, `sql`, "
       "`stats`"},
      {CardKind::Data, Json::array(), "invalid length 0, expected struct DataSpec with 7 elements"},
      {CardKind::Data, Json::array({kDataInterface, Json::object()}),
       "invalid length 6, expected struct DataSpec with 7 elements"},
      {CardKind::Data, nullptr, "invalid type: null, expected struct DataSpec"},
      {CardKind::Verifier, Json::array(), "invalid length 1, expected struct VerifierSpec with 2 elements"},
      {CardKind::Verifier, Json{{"note", 1}}, "unknown field `note`, expected `description` or `implementation`"},
      {CardKind::Mcp, Json{{"server_name", nullptr}}, "invalid type: null, expected a string"},
      {CardKind::Mcp, Json::array({nullptr, "s", nullptr, Json::array(), Json::array(), Json::object(), 1}),
       "invalid length 7, expected fewer elements in array"},
      {CardKind::Trigger, Json::array(), "invalid type: sequence, expected struct TriggerSpec"},
      {CardKind::Trigger, Json{{"description", "d"}}, "missing field `kind`"},
      {CardKind::Operator, Json{{"description", "d"}, {"budget", nullptr}}, "missing field `kind`"},
      {CardKind::Operator, Json{{"budget", {{"max_wall_seconds", 4294967296}}}, {"kind", "notify"}},
       "invalid value: integer `4294967296`, expected u32"},
      {CardKind::Source, Json::object(), "missing field `source`"},
      {CardKind::Service, nullptr, "invalid type: null, expected struct ServiceSpec"},
  };
  for (const auto& [kind, spec, expected] : cases) {
    EXPECT_EQ(card_spec_failure(kind, spec), expected) << card_kind_name(kind) << " " << spec.dump();
  }
}

TEST(CardSpec, IgnoringRecordsSkipUnknownMembers) {
  for (CardKind kind : {CardKind::Experiment, CardKind::Policy, CardKind::Audit}) {
    EXPECT_EQ(card_spec_failure(kind, Json{{"note", 1}}), "read") << card_kind_name(kind);
  }
  EXPECT_EQ(card_spec_failure(CardKind::Mcp, Json{{"note", 1}, {"server_name", "s"}}), "read");
  EXPECT_EQ(card_spec_failure(CardKind::Artifact, Json{{"note", 1}, {"artifact_kind", "k"}}), "read");
}

}  // namespace
}  // namespace velk::spec
