#include <gtest/gtest.h>

#include <string>

#include "cards/envelope_readers.hpp"
#include "read_helpers.hpp"

namespace velk::cards {
namespace {

using testing::envelope_with_member;
using testing::json_failure;
using testing::value_failure;
using testing::yaml_failure;

constexpr std::string_view kUid = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

Relationships relationships_of(std::string_view value) {
  return read_verifier_card_json(envelope_with_member("relationships", value)).relationships;
}

Status status_of(std::string_view value) {
  return *read_verifier_card_json(envelope_with_member("status", value)).status;
}

// The message of a refusal, the same from JSON text and from a JSON value.
std::string member_failure(std::string_view name, std::string_view value) {
  const std::string text = envelope_with_member(name, value);
  const std::string from_text = json_failure(text);
  EXPECT_EQ(value_failure(text), from_text) << value;
  return from_text;
}

spec::CardRef relation_data_ref() {
  return spec::CardRef{.kind = spec::CardKind::Data,
                       .name = spec::CardName::parse("churn"),
                       .version = spec::VersionBlock::parse("1.0.0"),
                       .space = spec::SpaceName::parse("acme"),
                       .uid = std::nullopt};
}

TEST(RelationshipsReader, ListsAndReferences) {
  const Relationships relationships = relationships_of(
      R"({"outbound":["a","b"],"inbound_refs":[{"ref":{"kind":"Data","name":"churn","version":"1.0.0","space":"acme"},)"
      R"("alias":"train"},{"ref":["Data","churn","1.0.0","acme"]}],"other":{}})");
  EXPECT_EQ(relationships.outbound, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(relationships.inbound_refs.size(), 2u);
  EXPECT_EQ(relationships.inbound_refs[0], (CardRelationship{relation_data_ref(), "train"}));
  EXPECT_EQ(relationships.inbound_refs[1], (CardRelationship{relation_data_ref(), std::nullopt}));
  EXPECT_EQ(relationships_of(R"([["x"]])").outbound, std::vector<std::string>{"x"});
}

TEST(RelationshipsReader, CardReferenceRules) {
  const std::string ref_prefix = R"({"outbound_refs":[{"ref":)";
  const auto with_ref = [&](std::string_view ref) { return ref_prefix + std::string(ref) + "}]}"; };
  const auto ref = read_verifier_card_json(envelope_with_member(
      "relationships",
      with_ref(R"({"kind":"Model","name":"abc","version":"1.2.3","uid":")" + std::string(kUid) + "\"}")));
  EXPECT_EQ(ref.relationships.outbound_refs[0].ref.uid->text(), kUid);

  struct Case {
    std::string value;
    std::string message;
  };
  const Case cases[] = {
      {R"({"outbound":null})", "invalid type: null, expected a sequence"},
      {R"({"outbound":[1]})", "invalid type: integer `1`, expected a string"},
      {R"({"inbound_refs":null})", "invalid type: null, expected a sequence"},
      {R"("x")", "invalid type: string \"x\", expected struct Relationships"},
      {R"({"outbound_refs":[[]]})", "invalid length 0, expected struct CardRelationship with 2 elements"},
      {R"({"outbound_refs":[{"alias":"a"}]})", "missing field `ref`"},
      {R"({"outbound_refs":[{"ref":null}]})", "invalid type: null, expected struct CardRef"},
      {with_ref(R"({"kind":"data","name":"abc","version":"1.0.0"})"), "unknown card kind: data"},
      {with_ref(R"({"kind":"Data","name":"AB","version":"1.0.0"})"), "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {with_ref(R"({"kind":"Data","name":"abc","version":"1.0.0","space":"x"})"),
       "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {with_ref(R"({"kind":"Data","name":"abc","version":"1.0.0","uid":"nope"})"), "identifier must be a UUIDv7"},
      {with_ref(R"({"kind":"Data","name":"abc","version":""})"), "empty version string"},
      {with_ref(R"({"kind":"Data","name":"abc"})"), "missing field `version`"},
      {with_ref(R"(["Data","abc"])"), "invalid length 2, expected struct CardRef with 5 elements"},
      {R"({"outbound_refs":[{"ref":{"kind":"Data","name":"abc","version":"1.0.0"},"alias":1}]})",
       "invalid type: integer `1`, expected a string"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(member_failure("relationships", c.value), c.message) << c.value;
  }
  const std::string bad_version =
      member_failure("relationships", with_ref(R"({"kind":"Data","name":"abc","version":"1.0"})"));
  EXPECT_EQ(bad_version.rfind("invalid semantic version: ", 0), 0u) << bad_version;
  EXPECT_NE(json_failure(envelope_with_member("relationships", with_ref(R"(["Data","abc","1.0.0",null,null,1])"))),
            "read");
}

TEST(StatusReader, MembersAndArrayForm) {
  const Status status = status_of(
      R"({"phase":"","message":"m","updated_at":"2024-05-01 14:00:00.5+02:00","verification":{"binding_ids":[")" +
      std::string("0190A1B2C3D47E5F8A9B0C1D2E3F4A5B") +
      R"("],"baseline":{"state":"building","data":{"kind":"Data","name":"churn","version":"1.0.0","space":"acme"},)"
      R"("error":{"code":"E1","message":"bad"}}},"unknown":1})");
  EXPECT_EQ(status.phase, "");
  EXPECT_EQ(status.message, "m");
  EXPECT_EQ(status.updated_at, (time::UtcInstant{1714564800, 500000000}));
  ASSERT_TRUE(status.verification.has_value());
  EXPECT_EQ(status.verification->binding_ids, std::vector<std::string>{std::string(kUid)});
  EXPECT_EQ(status.verification->baseline,
            (DriftBaselineStatus{DriftBaselineState::Building, relation_data_ref(), VerificationError{"E1", "bad"}}));

  EXPECT_EQ(status_of(R"(["ready"])"), (Status{"ready", std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(status_of(R"({"phase":"p","verification":[]})").verification, VerificationStatus{});
  EXPECT_EQ(status_of(R"({"phase":"p","verification":{"baseline":["ready",["Data","churn","1.0.0","acme"],null]}})")
                .verification->baseline->state,
            DriftBaselineState::Ready);
  EXPECT_EQ(
      status_of(
          R"({"phase":"p","verification":{"baseline":{"state":{"failed":null},"data":["Data","churn","1.0.0"]}}})")
          .verification->baseline->state,
      DriftBaselineState::Failed);
}

TEST(StatusReader, Refusals) {
  const std::string uid = std::string(kUid);
  const std::string data = R"("data":{"kind":"Data","name":"churn","version":"1.0.0"})";
  struct Case {
    std::string value;
    std::string message;
  };
  const Case cases[] = {
      {"{}", "missing field `phase`"},
      {"[]", "invalid length 0, expected struct Status with 4 elements"},
      {"1", "invalid type: integer `1`, expected struct Status"},
      {R"({"phase":null})", "invalid type: null, expected a string"},
      {R"({"phase":"p","updated_at":5})",
       "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
      {R"({"phase":"p","updated_at":"2024-05-01X12:00:00Z"})", "input contains invalid characters"},
      {R"({"phase":"p","updated_at":"2024-05-01T12:00"})", "premature end of input"},
      {R"({"phase":"p","updated_at":"2024-05-01T12:00:00Z x"})", "trailing input"},
      {R"({"phase":"p","updated_at":"2024-13-01T12:00:00Z"})", "input is out of range"},
      {R"({"phase":"p","verification":"x"})", "invalid type: string \"x\", expected struct VerificationStatus"},
      {R"({"phase":"p","verification":{"binding_ids":null}})", "invalid type: null, expected a sequence"},
      {R"({"phase":"p","verification":{"binding_ids":[1]}})",
       "invalid type: integer `1`, expected a formatted UUID string"},
      {R"({"phase":"p","verification":{"binding_ids":["0190a1b2-c3d4-4e5f-8a9b-0c1d2e3f4a5b"]}})",
       "identifier must be a UUIDv7"},
      {R"({"phase":"p","verification":{"baseline":{"state":"done",)" + data + "}}}",
       "unknown variant `done`, expected one of `pending`, `building`, `ready`, `failed`"},
      {R"({"phase":"p","verification":{"baseline":{)" + data + "}}}", "missing field `state`"},
      {R"({"phase":"p","verification":{"baseline":{"state":"ready"}}})", "missing field `data`"},
      {R"({"phase":"p","verification":{"baseline":{"state":"ready","data":null}}})",
       "invalid type: null, expected struct CardRef"},
      {R"({"phase":"p","verification":{"baseline":["ready"]}})",
       "invalid length 1, expected struct DriftBaselineStatus with 3 elements"},
      {R"({"phase":"p","verification":{"baseline":"ready"}})",
       "invalid type: string \"ready\", expected struct DriftBaselineStatus"},
      {R"({"phase":"p","verification":{"baseline":{"state":"ready",)" + data + R"(,"error":{"code":"c"}}}})",
       "missing field `message`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(member_failure("status", c.value), c.message) << c.value;
  }
  const std::string bad_uuid = member_failure("status", R"({"phase":"p","verification":{"binding_ids":["xyz"]}})");
  EXPECT_EQ(bad_uuid.rfind("UUID parsing failed: ", 0), 0u) << bad_uuid;
  EXPECT_EQ(json_failure(envelope_with_member("status", R"({"phase":"p","phase":"q"})")), "duplicate field `phase`");
  EXPECT_EQ(json_failure(envelope_with_member(
                "status", R"({"phase":"p","verification":{"baseline":{"state":"ready","error":null,"error":null}}})")),
            "duplicate field `error`");
}

TEST(YamlShapes, EmptyValuesAndSequences) {
  const std::string head = "kind: Policy\nspec: {}\n";
  const Card card = read_card_envelope_yaml(head +
                                            "metadata:\n  name: abc\n  labels:\n  annotations:\n"
                                            "relationships:\nstatus:\n");
  EXPECT_TRUE(card.metadata.labels.empty());
  EXPECT_EQ(card.relationships, Relationships{});
  EXPECT_FALSE(card.status.has_value());
  EXPECT_EQ(read_card_envelope_yaml(head + "metadata: {name: abc}\nrelationships:\n  outbound:\n  inbound: [x]\n")
                .relationships,
            (Relationships{{}, {}, {"x"}, {}}));
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {head + "metadata:\n", "missing field `name`"},
      {head + "metadata: [abc]\n", "invalid type: sequence, expected struct Metadata"},
      {head + "metadata: {name: abc}\nrelationships: [[a]]\n", "invalid type: sequence, expected struct Relationships"},
      {head + "metadata: {name: abc}\nrelationships: {outbound_refs: [{ref: }]}\n", "missing field `kind`"},
      {head + "metadata: {name: abc}\nstatus: [ready]\n", "invalid type: sequence, expected struct Status"},
      {head + "metadata: {name: abc}\nstatus: {phase: p, verification: {baseline: [ready]}}\n",
       "invalid type: sequence, expected struct DriftBaselineStatus"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(yaml_failure(c.text), c.message) << c.text;
  }
}

}  // namespace
}  // namespace velk::cards
