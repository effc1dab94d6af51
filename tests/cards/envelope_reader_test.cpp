#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "cards/envelope_readers.hpp"
#include "read_helpers.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cards {
namespace {

using testing::json_failure;
using testing::value_failure;
using testing::yaml_failure;

constexpr std::string_view kMinimal = R"({"kind":"Policy","metadata":{"name":"churn"},"spec":{}})";

TEST(CardEnvelopeReader, MinimalEnvelopeTakesDefaultsInEveryReader) {
  const Card from_text = read_verifier_card_json(kMinimal);
  const Card from_value = read_card_envelope_value(Json::parse(kMinimal));
  const Card from_yaml = read_card_envelope_yaml("kind: Policy\nmetadata:\n  name: churn\nspec: {}\n");
  for (const Card* card : {&from_text, &from_value, &from_yaml}) {
    EXPECT_EQ(card->api_version, "velk/v1");
    EXPECT_EQ(card->kind, spec::CardKind::Policy);
    EXPECT_EQ(card->metadata.name.text(), "churn");
    EXPECT_TRUE(card->spec.holds<spec::PolicySpec>());
    EXPECT_EQ(card->relationships, Relationships{});
    EXPECT_FALSE(card->status.has_value());
  }
}

TEST(CardEnvelopeReader, MembersInAnyOrderAndUnknownMembersSkipped) {
  const Card card = read_verifier_card_json(
      R"({"spec":{"description":"d"},"extra":[1,{"a":null}],"metadata":{"name":"churn"},"kind":"Policy",)"
      R"("apiVersion":"velk/v1","status":{"phase":"ready"}})");
  ASSERT_TRUE(card.spec.holds<spec::PolicySpec>());
  EXPECT_EQ(card.spec.get<spec::PolicySpec>().description, "d");
  ASSERT_TRUE(card.status.has_value());
  EXPECT_EQ(card.status->phase, "ready");
}

TEST(CardEnvelopeReader, JsonTextRefusals) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {R"({"apiVersion":"velk/v2","kind":"Policy","metadata":{"name":"churn"},"spec":{}})",
       "expected apiVersion velk/v1, got velk/v2"},
      {R"({"apiVersion":" velk/v1","kind":"Policy","metadata":{"name":"churn"},"spec":{}})",
       "expected apiVersion velk/v1, got  velk/v1"},
      {R"({"apiVersion":null,"kind":"Policy","metadata":{"name":"churn"},"spec":{}})",
       "invalid type: null, expected a string"},
      {R"({"kind":"policy","metadata":{"name":"churn"},"spec":{}})", "unknown card kind: policy"},
      {R"({"kind":"External","metadata":{"name":"churn"},"spec":{}})",
       "External is a forward-compatibility variant; use a named card kind"},
      {R"({"metadata":{"name":"churn"},"spec":{}})", "missing field `kind`"},
      {R"({"kind":"Policy","spec":{}})", "missing field `metadata`"},
      {R"({"kind":"Policy","metadata":{"name":"churn"}})", "missing field `spec`"},
      {R"({"kind":"Policy","kind":"Policy","metadata":{"name":"churn"},"spec":{}})", "duplicate field `kind`"},
      {R"({"kind":"Policy","metadata":{"name":"churn"},"spec":{},"status":null,"status":null})",
       "duplicate field `status`"},
      {R"({"kind":"Policy","metadata":{"name":"churn"},"spec":{},"relationships":null})",
       "invalid type: null, expected struct Relationships"},
      {R"({"kind":"Policy","metadata":null,"spec":{}})", "invalid type: null, expected struct Metadata"},
      {"[]", "invalid length 1, expected struct CardHelper with 6 elements"},
      {R"(["velk/v1"])", "invalid length 1, expected struct CardHelper with 6 elements"},
      {R"(["velk/v1","Policy",{"name":"churn"}])", "invalid length 3, expected struct CardHelper with 6 elements"},
      {"\"card\"", "invalid type: string \"card\", expected struct CardHelper"},
      {"", "EOF while parsing a value"},
      {R"({"kind":"Policy","metadata":{"name":"churn"},"spec":{}} x)", "trailing characters"},
      {R"({"kind":"Policy","metadata":{"name":"churn"},"spec":{},"extra":[1,}})", "expected value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_failure(c.text), c.message) << c.text;
  }
}

TEST(CardEnvelopeReader, ApiVersionFailureWinsOverTrailingContentAndHasNoPlace) {
  try {
    read_verifier_card_json(R"({"apiVersion":"v1","kind":"Policy","metadata":{"name":"churn"},"spec":{}} trailing)");
    FAIL() << "expected a read error";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.message(), "expected apiVersion velk/v1, got v1");
    EXPECT_FALSE(error.position().has_value());
  }
}

TEST(CardEnvelopeReader, MemberErrorsCarryTheirPlace) {
  try {
    read_verifier_card_json("{\n  \"kind\": \"policy\"}");
    FAIL() << "expected a read error";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.message(), "unknown card kind: policy");
    ASSERT_TRUE(error.position().has_value());
    EXPECT_EQ(error.position()->line, 2u);
  }
}

TEST(CardEnvelopeReader, ArrayFormReadsMembersByPosition) {
  const Card card = read_verifier_card_json(R"(["velk/v1","Policy",{"name":"churn"},{}])");
  EXPECT_EQ(card.kind, spec::CardKind::Policy);
  EXPECT_EQ(card.relationships, Relationships{});
  EXPECT_FALSE(card.status.has_value());
  EXPECT_NE(json_failure(R"(["velk/v1","Policy",{"name":"churn"},{},{},null,1])"), "read");
}

TEST(CardEnvelopeReader, NestingLimitCountsHeldAndSkippedValues) {
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const std::string shallow = std::string(100, '[') + std::string(100, ']');
  EXPECT_EQ(json_failure(R"({"kind":"Policy","x":)" + shallow + R"(,"metadata":{"name":"abc","y":)" + shallow +
                         R"(},"spec":{}})"),
            "read");
  for (const std::string& skipped : {R"({"kind":"Policy","x":)" + deep + R"(,"metadata":{"name":"abc"},"spec":{}})",
                                     R"({"kind":"Policy","metadata":{"name":"abc","y":)" + deep + R"(},"spec":{}})"}) {
    EXPECT_EQ(json_failure(skipped), "recursion limit exceeded");
  }
  EXPECT_EQ(json_failure(R"({"kind":"Policy","metadata":{"name":"abc"},"spec":{"x":)" + deep + "}}"),
            "recursion limit exceeded");
}

TEST(CardEnvelopeReader, SurplusArrayElementsOfMemberRecords) {
  EXPECT_EQ(json_failure(R"({"kind":"Policy","metadata":{"name":"abc","origin":["r","abcdef1",]},"spec":{}})"),
            "trailing comma");
  EXPECT_EQ(
      json_failure(R"({"kind":"Policy","metadata":{"name":"abc","origin":["r","abcdef1",null,true,1]},"spec":{}})"),
      "trailing characters");
}

TEST(CardEnvelopeReader, JsonTextEntryReportsValidationError) {
  try {
    read_card_envelope_json(R"({"apiVersion":"velk/V1","kind":"Policy","metadata":{"name":"churn"},"spec":{}})");
    FAIL() << "expected a VelkError";
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(error.kind(), spec::VelkErrorKind::Validation);
    EXPECT_EQ(error.message(), "JSON input failed validation: expected apiVersion velk/v1, got velk/V1");
    EXPECT_EQ(error.details(), Json({{"source", "expected apiVersion velk/v1, got velk/V1"}}));
  }
}

TEST(CardEnvelopeReader, JsonTextEntryKeepsThePlaceInTheMessage) {
  try {
    read_card_envelope_json(R"({"kind":"Nope","metadata":{"name":"churn"},"spec":{}})");
    FAIL() << "expected a VelkError";
  } catch (const spec::VelkError& error) {
    const std::string source = error.details().at("source").get<std::string>();
    EXPECT_EQ(source.rfind("unknown card kind: Nope at line 1 column ", 0), 0u) << source;
    EXPECT_EQ(error.message(), "JSON input failed validation: " + source);
  }
}

TEST(CardEnvelopeReader, JsonValueRefusals) {
  EXPECT_EQ(value_failure(R"({"kind":"Policy","metadata":{"name":"churn"},"spec":{},"relationships":null})"),
            "invalid type: null, expected struct Relationships");
  EXPECT_EQ(value_failure(R"({"kind":"Audit2","metadata":{"name":"churn"},"spec":{}})"), "unknown card kind: Audit2");
  EXPECT_EQ(value_failure(R"({"apiVersion":"velk/v1 ","kind":"Policy","metadata":{"name":"churn"},"spec":{}})"),
            "expected apiVersion velk/v1, got velk/v1 ");
  EXPECT_EQ(value_failure("[]"), "invalid length 1, expected struct CardHelper with 6 elements");
}

TEST(CardEnvelopeReader, YamlDocuments) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value"},
      {"---\n", "missing field `kind`"},
      {"kind: Policy\nmetadata: {name: churn}\nspec: {}\n---\nkind: Policy\n",
       "deserializing from YAML containing more than one document is not supported"},
      {"- kind\n", "invalid type: sequence, expected struct CardHelper"},
      {"kind: Policy\nmetadata: {name: churn}\nspec: {}\napiVersion: velk/v2\n",
       "expected apiVersion velk/v1, got velk/v2"},
      {"kind: Mystery\nmetadata: {name: churn}\nspec: {}\n", "unknown card kind: Mystery"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(yaml_failure(c.text), c.message) << c.text;
  }
}

TEST(CardEnvelopeReader, YamlReadsJsonTextAndNullStatus) {
  const Card card = read_card_envelope_yaml(
      R"({"apiVersion":"velk/v1","kind":"Policy","metadata":{"name":"churn","labels":{"tier":"gold"}},"spec":{},"status":~})");
  EXPECT_EQ(card.metadata.labels.at("tier"), "gold");
  EXPECT_FALSE(card.status.has_value());
}

}  // namespace
}  // namespace velk::cards
