// A Model card held apart from its envelope: the envelope it becomes (the
// order of its checks), the card an envelope gives back (the order of its
// refusals), and the card.json document of a saved card directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cards/card_file.hpp"
#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"
#include "cards/model_card_envelope.hpp"
#include "cards/model_card_files.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::cards {
namespace {

using velk::testing::VelkErrorOutcome;

constexpr std::string_view kChurnUid = "01890a5d-ac96-774b-bcce-b302099a8057";

template <class Call>
VelkErrorOutcome model_outcome_of(Call call) {
  try {
    call();
    return {"built", "", Json()};
  } catch (const spec::CatalogueFailure& failure) {
    return velk::testing::velk_error_outcome(failure.to_velk_error());
  }
}

VelkErrorOutcome model_validation_outcome(std::string message) {
  return {"VELK_MODEL_400_VALIDATION", std::move(message), Json()};
}

spec::FieldSpec float_field(std::string name) {
  spec::FieldSpec made;
  made.name = std::move(name);
  made.dtype = "float64";
  return made;
}

ModelCard valid_model_card() {
  ModelCard card;
  card.space = "team";
  card.name = "churn";
  card.version = "1.2.3";
  card.uid = std::string(kChurnUid);
  card.labels = {{"stage", "dev"}};
  card.annotations = {{"note", "trained nightly"}};
  card.metadata.interface = spec::model_interface::SklearnMeta{"1.5.0", "LogisticRegression"};
  card.metadata.task_type = spec::TaskType::BinaryClassification;
  card.metadata.signature.inputs = {float_field("age")};
  card.metadata.signature.outputs = {float_field("score")};
  card.metadata.sample_input = spec::SampleInput{spec::SampleInputKind::Pandas};
  spec::CardRef data;
  data.kind = spec::CardKind::Data;
  data.name = spec::CardName::parse("train");
  data.version = spec::VersionBlock::parse("1.0.0");
  data.space = spec::SpaceName::parse("team");
  card.metadata.card_refs = {data};
  return card;
}

std::string read_card_json_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ModelCardEnvelope, RoundTripsThroughCompactJson) {
  const ModelCard card = valid_model_card();
  const std::string text = model_card_envelope_json(card);
  EXPECT_EQ(text.substr(0, 45), R"({"apiVersion":"velk/v1","kind":"Model","metad)");
  const ModelCard back = model_card_from_envelope(read_card_envelope_json(text));
  EXPECT_EQ(back.space, card.space);
  EXPECT_EQ(back.name, card.name);
  EXPECT_EQ(back.version, card.version);
  EXPECT_EQ(back.uid, card.uid);
  EXPECT_EQ(back.labels, card.labels);
  EXPECT_EQ(back.annotations, card.annotations);
  EXPECT_EQ(back.metadata, card.metadata);
  EXPECT_FALSE(back.artifact_hash.has_value());
}

TEST(ModelCardEnvelope, ChecksTheSpecThenTheIdentity) {
  ModelCard card = valid_model_card();
  card.metadata.signature.outputs.clear();
  card.name = "ab";
  EXPECT_EQ(model_outcome_of([&] { build_model_card_envelope(card); }),
            (VelkErrorOutcome{"VELK_MODEL_400_MISSING_SIGNATURE", "signature.outputs must be non-empty",
                              Json::parse(R"({"side":"outputs"})")}));
  card = valid_model_card();
  card.name = "Bad Name";
  card.uid = "nope";
  EXPECT_EQ(model_outcome_of([&] { build_model_card_envelope(card); }).message, "invalid card name: Bad Name");
  card = valid_model_card();
  card.uid = "nope";
  EXPECT_EQ(
      model_outcome_of([&] { build_model_card_envelope(card); }),
      (VelkErrorOutcome{"VELK_SPEC_400_VALIDATION", "invalid card uid: nope",
                        Json::parse(R"({"field":"uid","value":"nope","source":"identifier must be a UUIDv7"})")}));
  card = valid_model_card();
  card.uid.clear();
  EXPECT_FALSE(write_card_envelope_value(build_model_card_envelope(card))["metadata"].contains("uid"));
  EXPECT_FALSE(holder_card_ref(spec::CardKind::Model, card).uid.has_value());
}

TEST(ModelCardEnvelope, RefusesEnvelopesInTheOrderOfItsChecks) {
  const Json valid = write_card_envelope_value(build_model_card_envelope(valid_model_card()));
  const auto refusal = [](Json value) {
    return model_outcome_of([&] { model_card_from_envelope(read_card_envelope_value(std::move(value))); });
  };
  Card data_kind = read_card_envelope_value(valid);
  data_kind.kind = spec::CardKind::Data;
  EXPECT_EQ(model_outcome_of([&] { model_card_from_envelope(data_kind); }),
            model_validation_outcome("ModelCard envelope must use apiVersion velk/v1 and kind Model"));
  Card data_spec = read_card_envelope_value(valid);
  data_spec.spec = spec::CardSpec(spec::DataSpec{});
  EXPECT_EQ(model_outcome_of([&] { model_card_from_envelope(data_spec); }),
            model_validation_outcome("ModelCard envelope spec must be a Model spec"));

  Json unresolved = valid;
  unresolved["spec"]["card_refs"] = Json::parse(R"(["../data/card.yaml"])");
  unresolved["metadata"].erase("space");
  unresolved["metadata"].erase("uid");
  EXPECT_EQ(refusal(unresolved),
            model_validation_outcome("ModelCard contains unresolved card reference path: ../data/card.yaml"));

  Json range = unresolved;
  range["metadata"]["version"] = "1.2";
  EXPECT_EQ(refusal(range), model_validation_outcome("ModelCard envelope missing resolved version pin"));

  Json no_space = valid;
  no_space["metadata"].erase("space");
  no_space["metadata"].erase("uid");
  EXPECT_EQ(refusal(no_space), model_validation_outcome("ModelCard envelope missing space in metadata"));
  Json no_uid = valid;
  no_uid["metadata"].erase("uid");
  EXPECT_EQ(refusal(no_uid), model_validation_outcome("ModelCard envelope missing uid in metadata"));

  Json empty_signature = no_uid;
  empty_signature["spec"]["signature"]["inputs"] = Json::array();
  EXPECT_EQ(refusal(empty_signature).code, "VELK_MODEL_400_MISSING_SIGNATURE");
}

TEST(ModelCardEnvelope, KeepsTheArtifactHash) {
  Json value = write_card_envelope_value(build_model_card_envelope(valid_model_card()));
  value["metadata"]["artifact_hash"] = "abc";
  EXPECT_EQ(model_card_from_envelope(read_card_envelope_value(value)).artifact_hash, "abc");
}

TEST(CardJson, SortsKeysAtEveryDepth) {
  EXPECT_EQ(sort_json_keys(Json::parse(R"({"b":[{"z":1,"a":2}],"ab":1,"a":{"y":1,"x":2}})")).dump(),
            R"({"a":{"x":2,"y":1},"ab":1,"b":[{"a":2,"z":1}]})");
}

TEST(CardJson, WritesTheSortedIndentedEnvelopeAndReadsBack) {
  velk::testing::ScratchDirectory scratch;
  const std::filesystem::path file = scratch.path() / "saved.json" / "card.json";
  const Card envelope = build_model_card_envelope(valid_model_card());
  write_card_json(file, envelope);
  const std::string text = read_card_json_text(file);
  EXPECT_EQ(text.substr(0, 55), "{\n  \"apiVersion\": \"velk/v1\",\n  \"kind\": \"Model\",\n  \"meta");
  EXPECT_NE(text.back(), '\n');
  EXPECT_LT(text.find("\"relationships\": {}"), text.find("\"spec\""));
  EXPECT_LT(text.find("\"annotations\""), text.find("\"labels\""));
  EXPECT_LT(text.find("\"name\": \"churn\""), text.find("\"space\""));
  EXPECT_EQ(read_card_file(file.parent_path()).metadata, envelope.metadata);
  EXPECT_EQ(model_card_from_envelope(read_card_file(file)).metadata, valid_model_card().metadata);
  std::filesystem::directory_iterator entries(file.parent_path());
  EXPECT_EQ(std::distance(entries, std::filesystem::directory_iterator()), 1) << "no temporary file is left";
}

}  // namespace
}  // namespace velk::cards
