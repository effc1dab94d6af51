#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "base/record/record.hpp"
#include "cards/agent_card_envelope.hpp"
#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cards {
namespace {

const std::string kAgentCardUid7 = "01890a5d-ac96-774b-bcce-b302099a8057";
const std::string kAgentCardUid4 = "9b2c1f9e-3d4a-4b8e-9f1a-2c3d4e5f6a7b";

const Json kAgentCardSpecValue = {
    {"prompt", {{"kind", "Prompt"}, {"name", "greeter"}, {"version", "1.0.0"}}},
    {"execution_route", {{"kind", "native"}}},
    {"tool_names", {"search", "fetch"}},
};

AgentCard sample_agent_card() {
  AgentCard card;
  card.spec = record::read_from_value<spec::AgentSpec>(kAgentCardSpecValue);
  card.name = "helper";
  card.version = "1.2.0";
  card.space = "team-a";
  card.uid = kAgentCardUid7;
  card.labels = {{"tier", "gold"}};
  card.annotations = {{"note", "kept as given"}};
  return card;
}

// An Agent card read from its JSON text, with the given metadata.
Card agent_card_with_metadata(const Json& metadata) {
  const Json envelope = {
      {"apiVersion", "velk/v1"}, {"kind", "Agent"}, {"metadata", metadata}, {"spec", kAgentCardSpecValue}};
  return read_card_envelope_json(envelope.dump());
}

// The message of an AgentValidation failure, after checking its code and
// details; "accepted" when the call passes.
template <typename Call>
std::string agent_card_failure(Call&& call) {
  try {
    call();
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(spec::error_code_str(error), "VELK_AGENT_422_VALIDATION");
    EXPECT_EQ(error.details(), (Json{{"detail", error.message()}}));
    return error.message();
  }
  return "accepted";
}

TEST(ValidateCardMetadata, BuildsTheAgentEnvelope) {
  const AgentCard card = sample_agent_card();
  const CardHelper envelope = validate_card_metadata(card);
  const Json written = Json::parse(write_card_envelope_json(envelope));
  EXPECT_EQ(written.dump(), (Json{{"apiVersion", "velk/v1"},
                                  {"kind", "Agent"},
                                  {"metadata",
                                   {{"name", "helper"},
                                    {"version", "1.2.0"},
                                    {"space", "team-a"},
                                    {"uid", kAgentCardUid7},
                                    {"labels", {{"tier", "gold"}}},
                                    {"annotations", {{"note", "kept as given"}}}}},
                                  {"spec", record::write_value(card.spec)},
                                  {"relationships", Json::object()}})
                                .dump());
  // Loading the written card gives the agent's card back.
  EXPECT_EQ(validate_agent_card_envelope(read_card_envelope_json(write_card_envelope_json(envelope))), card);
}

TEST(ValidateCardMetadata, ChecksNameVersionSpaceAndUidInOrder) {
  const std::tuple<std::string, std::string, std::string, std::string, std::string> cases[] = {
      {"Ab", "1.0", "", kAgentCardUid4,
       "metadata.name must be a valid CardName: identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"", "1.0.0", "team-a", "",
       "metadata.name must be a valid CardName: identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"helper", "1.0", "", "",
       "metadata.version must be a semantic version: invalid semantic version: unexpected end of input while parsing "
       "minor version number"},
      {"helper", "", "team-a", "", "metadata.version must be a semantic version: empty version string"},
      {"helper", "1.0.0", "", kAgentCardUid4, "metadata.space is required and cannot be empty"},
      {"helper", "1.0.0", "Team", "", "metadata.space is invalid: identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"helper", "1.0.0", "team-a", kAgentCardUid4, "metadata.uid is invalid: identifier must be a UUIDv7"},
      {"helper", "1.0.0", "team-a", "not-a-uid", "metadata.uid is invalid: identifier must be a UUIDv7"},
      {"helper", "1.0.0", "team-a", "", "accepted"},
  };
  for (const auto& [name, version, space, uid, expected] : cases) {
    AgentCard card = sample_agent_card();
    card.name = name;
    card.version = version;
    card.space = space;
    card.uid = uid;
    EXPECT_EQ(agent_card_failure([&] { validate_card_metadata(card); }), expected)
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
  EXPECT_FALSE(write_card_envelope_value(envelope)["metadata"].contains("uid"));
}

TEST(ValidateAgentCardEnvelope, ChecksApiVersionKindSpecAndPinInOrder) {
  const Card valid = agent_card_with_metadata({{"name", "helper"}, {"version", "1.2.0"}, {"space", "team-a"}});
  struct Case {
    std::string api_version;
    spec::CardKind kind;
    bool agent_spec;
    std::optional<VersionPin> version;
    std::string expected;
  };
  const VersionPin pin = spec::parse_register_version("1.2.0");
  const Case cases[] = {
      {"velk/v2", spec::CardKind::Model, false, std::nullopt, "expected apiVersion velk/v1, got velk/v2"},
      {"", spec::CardKind::Agent, true, pin, "expected apiVersion velk/v1, got "},
      {"Velk/v1", spec::CardKind::Agent, true, pin, "expected apiVersion velk/v1, got Velk/v1"},
      {"velk/v1 ", spec::CardKind::Agent, true, pin, "expected apiVersion velk/v1, got velk/v1 "},
      {"velk/v1", spec::CardKind::Model, false, std::nullopt, "expected kind Agent, got Model"},
      {"velk/v1", spec::CardKind::External, true, pin, "expected kind Agent, got External"},
      {"velk/v1", spec::CardKind::Agent, false, std::nullopt, "Agent Card spec must be an Agent spec"},
      {"velk/v1", spec::CardKind::Agent, true, std::nullopt, "Agent Card envelope missing resolved version pin"},
      {"velk/v1", spec::CardKind::Agent, true, spec::parse_register_version("1.2"),
       "Agent Card envelope missing resolved version pin"},
      {"velk/v1", spec::CardKind::Agent, true, spec::parse_register_version("1"),
       "Agent Card envelope missing resolved version pin"},
      {"velk/v1", spec::CardKind::Agent, true, pin, "accepted"},
  };
  for (const Case& c : cases) {
    Card card = valid;
    card.api_version = c.api_version;
    card.kind = c.kind;
    if (!c.agent_spec) card.spec = spec::PolicySpec{};
    card.metadata.version = c.version;
    EXPECT_EQ(agent_card_failure([&] { validate_agent_card_envelope(card); }), c.expected)
        << c.api_version << " " << spec::card_kind_name(c.kind);
  }
}

TEST(ValidateAgentCardEnvelope, RefusesAnotherKindsCardAsRead) {
  const Json policy = {
      {"kind", "Policy"}, {"metadata", {{"name", "churn"}, {"version", "1.0.0"}}}, {"spec", Json::object()}};
  EXPECT_EQ(agent_card_failure([&] { validate_agent_card_envelope(read_card_envelope_json(policy.dump())); }),
            "expected kind Agent, got Policy");
}

TEST(ValidateAgentCardEnvelope, TakesTheCardsPartsWithDefaultSpaceAndEmptyUid) {
  const AgentCard bare =
      validate_agent_card_envelope(agent_card_with_metadata({{"name", "helper"}, {"version", "1.2.0-rc.1+b.5"}}));
  EXPECT_EQ(bare.name, "helper");
  EXPECT_EQ(bare.version, "1.2.0-rc.1+b.5");
  EXPECT_EQ(bare.space, "default");
  EXPECT_EQ(bare.uid, "");
  EXPECT_EQ(bare.spec, record::read_from_value<spec::AgentSpec>(kAgentCardSpecValue));

  const AgentCard full = validate_agent_card_envelope(agent_card_with_metadata({{"name", "helper"},
                                                                                 {"version", "2.0.0"},
                                                                                 {"space", "team-a"},
                                                                                 {"uid", kAgentCardUid7},
                                                                                 {"labels", {{"tier", "gold"}}},
                                                                                 {"annotations", {{"note", "n"}}}}));
  EXPECT_EQ(full.space, "team-a");
  EXPECT_EQ(full.uid, kAgentCardUid7);
  EXPECT_EQ(full.labels, (spec::LabelMap{{"tier", "gold"}}));
  EXPECT_EQ(full.annotations, (AnnotationMap{{"note", "n"}}));
}

}  // namespace
}  // namespace velk::cards
