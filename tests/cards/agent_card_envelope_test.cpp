// Agent card envelopes: an agent's card written as its envelope, and the
// draft and persisted checks of an envelope, in their order.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "cards/agent_card_envelope.hpp"
#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"
#include "spec/error/velk_error.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::cards {
namespace {

using velk::testing::VelkErrorOutcome;

constexpr std::string_view kAgentCardSpec =
    R"({"prompt":{"kind":"Prompt","name":"greeter","version":"1.0.0"},"execution_route":{"kind":"native"}})";
constexpr std::string_view kAgentUid = "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d";

std::string agent_envelope(std::string_view api_version, std::string_view kind, std::string_view metadata,
                           std::string_view spec = kAgentCardSpec) {
  return R"({"apiVersion":")" + std::string(api_version) + R"(","kind":")" + std::string(kind) + R"(","metadata":)" +
         std::string(metadata) + R"(,"spec":)" + std::string(spec) + "}";
}

template <typename Check>
VelkErrorOutcome agent_outcome(Check check) {
  return velk::testing::velk_error_outcome_of(check, "accepted");
}

VelkErrorOutcome agent_validation(const std::string& message) {
  return {"VELK_AGENT_422_VALIDATION", message, Json{{"detail", message}}};
}

TEST(AgentCardEnvelope, DraftAndPersistedChecks) {
  const std::string with_uid = R"({"name":"helper","version":"1.2.0","uid":")" + std::string(kAgentUid) + "\"}";
  const std::string without_uid = R"({"name":"helper","version":"1.2.0"})";
  const VelkErrorOutcome missing_uid{"VELK_DATA_400_VALIDATION", "AgentCard persisted envelope is missing metadata.uid",
                                     Json()};
  struct Case {
    std::string envelope;
    VelkErrorOutcome draft;
    VelkErrorOutcome persisted;
  };
  const std::vector<Case> cases = {
      {agent_envelope("velk/v1", "Agent", with_uid), {"accepted", "", Json()}, {"accepted", "", Json()}},
      // A draft was never registered, so it has no uid.
      {agent_envelope("velk/v1", "Agent", without_uid), {"accepted", "", Json()}, missing_uid},
      {agent_envelope("velk/v1", "Policy", without_uid, "{}"), agent_validation("expected kind Agent, got Policy"),
       agent_validation("expected kind Agent, got Policy")},
      {agent_envelope("velk/v1", "Agent", R"({"name":"helper","version":"1.2"})"),
       agent_validation("Agent Card envelope missing resolved version pin"),
       agent_validation("Agent Card envelope missing resolved version pin")},
      {agent_envelope("velk/v1", "Agent", R"({"name":"helper"})"),
       agent_validation("Agent Card envelope missing resolved version pin"),
       agent_validation("Agent Card envelope missing resolved version pin")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(agent_outcome([&] { validate_agent_card_envelope(read_card_envelope_json(c.envelope)); }), c.draft)
        << c.envelope;
    EXPECT_EQ(agent_outcome([&] { agent_card_from_envelope(read_card_envelope_json(c.envelope)); }), c.persisted)
        << c.envelope;
  }
}

TEST(AgentCardEnvelope, ChecksOfCardsBuiltInMemory) {
  Card card = read_card_envelope_json(agent_envelope("velk/v1", "Agent", R"({"name":"helper"})"));
  // The readers never give these; a card assembled in memory can.
  Card other_version = card;
  other_version.api_version = "velk/v2";
  EXPECT_EQ(agent_outcome([&] { validate_agent_card_envelope(other_version); }),
            agent_validation("expected apiVersion velk/v1, got velk/v2"));
  Card other_spec = card;
  other_spec.spec = spec::PolicySpec{};
  EXPECT_EQ(agent_outcome([&] { validate_agent_card_envelope(other_spec); }),
            agent_validation("Agent Card spec must be an Agent spec"));
}

TEST(AgentCardEnvelope, PartsAreTheCardsOwn) {
  const AgentCardParts parts = agent_card_from_envelope(
      read_card_envelope_json(R"({"kind":"Agent","metadata":{"name":"helper","version":"1.2.0","uid":")" +
                              std::string(kAgentUid) + R"("},"spec":)" + std::string(kAgentCardSpec) +
                              R"(,"relationships":{"outbound":["a"]},"status":{"phase":"ready"}})"));
  EXPECT_EQ(parts.metadata.name.text(), "helper");
  EXPECT_EQ(parts.metadata.uid->text(), kAgentUid);
  EXPECT_TRUE(std::holds_alternative<spec::NativeRoute>(parts.spec.execution_route));
  EXPECT_EQ(parts.relationships.outbound, std::vector<std::string>{"a"});
  EXPECT_EQ(parts.status->phase, "ready");
}

const VelkErrorOutcome kAgentAccepted{"accepted", "", Json()};
const std::string kAgentUid4 = "9b2c1f9e-3d4a-4b8e-9f1a-2c3d4e5f6a7b";

AgentCard sample_agent_card() {
  AgentCard card;
  card.spec = record::read_from_text<spec::AgentSpec>(kAgentCardSpec);
  card.name = "helper";
  card.version = "1.2.0";
  card.space = "team-a";
  card.uid = kAgentUid;
  card.labels = {{"tier", "gold"}};
  card.annotations = {{"note", "kept as given"}};
  return card;
}

TEST(ValidateCardMetadata, BuildsTheAgentEnvelope) {
  const AgentCard card = sample_agent_card();
  const CardHelper envelope = validate_card_metadata(card);
  const Json expected = {{"apiVersion", "velk/v1"},
                         {"kind", "Agent"},
                         {"metadata",
                          {{"name", "helper"},
                           {"version", "1.2.0"},
                           {"space", "team-a"},
                           {"uid", kAgentUid},
                           {"labels", {{"tier", "gold"}}},
                           {"annotations", {{"note", "kept as given"}}}}},
                         {"spec", record::write_value(card.spec)},
                         {"relationships", Json::object()}};
  EXPECT_EQ(write_card_envelope_json(finish_card_envelope(envelope)), expected.dump());
  // Loading the written card gives the agent's card back.
  const Card loaded = read_card_envelope_json(write_card_envelope_json(finish_card_envelope(envelope)));
  EXPECT_EQ(agent_card_from_parts(agent_card_from_envelope(loaded)), card);
}

TEST(ValidateCardMetadata, ChecksNameVersionSpaceAndUidInOrder) {
  const std::string name_rule = "metadata.name must be a valid CardName: identifier must match [a-z][a-z0-9_-]{2,63}";
  const VelkErrorOutcome bad_uid = agent_validation("metadata.uid is invalid: identifier must be a UUIDv7");
  const std::tuple<std::string, std::string, std::string, std::string, VelkErrorOutcome> cases[] = {
      {"Ab", "1.0", "", kAgentUid4, agent_validation(name_rule)},
      {"", "1.0.0", "team-a", "", agent_validation(name_rule)},
      {"helper", "1.0", "", "",
       agent_validation("metadata.version must be a semantic version: invalid semantic version: unexpected end of "
                        "input while parsing minor version number")},
      {"helper", "", "team-a", "",
       agent_validation("metadata.version must be a semantic version: empty version string")},
      {"helper", "1.0.0", "", kAgentUid4, agent_validation("metadata.space is required and cannot be empty")},
      {"helper", "1.0.0", "Team", "",
       agent_validation("metadata.space is invalid: identifier must match [a-z][a-z0-9_-]{2,63}")},
      {"helper", "1.0.0", "team-a", kAgentUid4, bad_uid},
      {"helper", "1.0.0", "team-a", "not-a-uid", bad_uid},
      {"helper", "1.0.0", "team-a", "", kAgentAccepted},
  };
  for (const auto& [name, version, space, uid, expected] : cases) {
    AgentCard card = sample_agent_card();
    card.name = name;
    card.version = version;
    card.space = space;
    card.uid = uid;
    EXPECT_EQ(agent_outcome([&] { validate_card_metadata(card); }), expected)
        << name << " " << version << " " << space << " " << uid;
  }
}

TEST(ValidateCardMetadata, TakesLabelsAndAnnotationsAsTheyAreAndLeavesOutAnEmptyUid) {
  AgentCard card = sample_agent_card();
  card.uid.clear();
  card.labels = {{"tier", "not a label value!"}};
  card.annotations = {{"Not A Key", "x"}};
  const CardHelper envelope = validate_card_metadata(card);
  EXPECT_EQ(envelope.metadata.labels, card.labels);
  EXPECT_EQ(envelope.metadata.annotations, card.annotations);
  EXPECT_FALSE(envelope.metadata.uid.has_value());
  EXPECT_FALSE(write_card_envelope_value(finish_card_envelope(envelope))["metadata"].contains("uid"));
}

TEST(AgentCardEnvelope, ChecksApiVersionKindSpecAndPinInOrder) {
  const Card valid =
      read_card_envelope_json(agent_envelope("velk/v1", "Agent", R"({"name":"helper","version":"1.2.0"})"));
  struct Case {
    std::string api_version;
    spec::CardKind kind;
    bool agent_spec;
    std::optional<VersionPin> version;
    VelkErrorOutcome expected;
  };
  const VersionPin pin = spec::parse_register_version("1.2.0");
  const std::string missing_pin = "Agent Card envelope missing resolved version pin";
  const Case cases[] = {
      {"velk/v2", spec::CardKind::Model, false, std::nullopt,
       agent_validation("expected apiVersion velk/v1, got velk/v2")},
      {"", spec::CardKind::Agent, true, pin, agent_validation("expected apiVersion velk/v1, got ")},
      {"Velk/v1", spec::CardKind::Agent, true, pin, agent_validation("expected apiVersion velk/v1, got Velk/v1")},
      {"velk/v1 ", spec::CardKind::Agent, true, pin, agent_validation("expected apiVersion velk/v1, got velk/v1 ")},
      {"velk/v1", spec::CardKind::Model, false, std::nullopt, agent_validation("expected kind Agent, got Model")},
      {"velk/v1", spec::CardKind::External, true, pin, agent_validation("expected kind Agent, got External")},
      {"velk/v1", spec::CardKind::Agent, false, std::nullopt,
       agent_validation("Agent Card spec must be an Agent spec")},
      {"velk/v1", spec::CardKind::Agent, true, std::nullopt, agent_validation(missing_pin)},
      {"velk/v1", spec::CardKind::Agent, true, spec::parse_register_version("1.2"), agent_validation(missing_pin)},
      {"velk/v1", spec::CardKind::Agent, true, spec::parse_register_version("1"), agent_validation(missing_pin)},
      {"velk/v1", spec::CardKind::Agent, true, pin, kAgentAccepted},
  };
  for (const Case& c : cases) {
    Card card = valid;
    card.api_version = c.api_version;
    card.kind = c.kind;
    if (!c.agent_spec) card.spec = spec::PolicySpec{};
    card.metadata.version = c.version;
    EXPECT_EQ(agent_outcome([&] { validate_agent_card_envelope(card); }), c.expected)
        << c.api_version << " " << spec::card_kind_name(c.kind);
  }
}

TEST(AgentCardEnvelope, AgentCardTakesDefaultSpaceAndEmptyUid) {
  const AgentCard bare = agent_card_from_parts(validate_agent_card_envelope(
      read_card_envelope_json(agent_envelope("velk/v1", "Agent", R"({"name":"helper","version":"1.2.0-rc.1+b.5"})"))));
  EXPECT_EQ(bare.name, "helper");
  EXPECT_EQ(bare.version, "1.2.0-rc.1+b.5");
  EXPECT_EQ(bare.space, "default");
  EXPECT_EQ(bare.uid, "");
  EXPECT_EQ(bare.spec, record::read_from_text<spec::AgentSpec>(kAgentCardSpec));

  const AgentCard full = agent_card_from_parts(validate_agent_card_envelope(read_card_envelope_json(
      agent_envelope("velk/v1", "Agent",
                     R"({"name":"helper","version":"2.0.0","space":"team-a","uid":")" + std::string(kAgentUid) +
                         R"(","labels":{"tier":"gold"},"annotations":{"note":"n"}})"))));
  EXPECT_EQ(full.space, "team-a");
  EXPECT_EQ(full.uid, kAgentUid);
  EXPECT_EQ(full.labels, (spec::LabelMap{{"tier", "gold"}}));
  EXPECT_EQ(full.annotations, (AnnotationMap{{"note", "n"}}));
}

}  // namespace
}  // namespace velk::cards
