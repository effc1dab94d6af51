// Agent card envelopes: the draft and persisted checks, in their order.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "cards/agent_card_envelope.hpp"
#include "cards/envelope_readers.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cards {
namespace {

constexpr std::string_view kAgentCardSpec =
    R"({"prompt":{"kind":"Prompt","name":"greeter","version":"1.0.0"},"execution_route":{"kind":"native"}})";
constexpr std::string_view kAgentUid = "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d";

std::string agent_envelope(std::string_view api_version, std::string_view kind, std::string_view metadata,
                           std::string_view spec = kAgentCardSpec) {
  return R"({"apiVersion":")" + std::string(api_version) + R"(","kind":")" + std::string(kind) +
         R"(","metadata":)" + std::string(metadata) + R"(,"spec":)" + std::string(spec) + "}";
}

struct AgentOutcome {
  std::string code;
  std::string message;
  Json details;

  friend bool operator==(const AgentOutcome&, const AgentOutcome&) = default;
  friend std::ostream& operator<<(std::ostream& out, const AgentOutcome& outcome) {
    return out << outcome.code << " | " << outcome.message << " | " << outcome.details.dump();
  }
};

template <typename Check>
AgentOutcome agent_outcome(Check check) {
  try {
    check();
    return {"accepted", "", Json()};
  } catch (const spec::VelkError& error) {
    return {std::string(spec::error_code_str(error)), error.message(), error.details()};
  }
}

AgentOutcome agent_validation(const std::string& message) {
  return {"VELK_AGENT_422_VALIDATION", message, Json{{"detail", message}}};
}

TEST(AgentCardEnvelope, DraftAndPersistedChecks) {
  const std::string with_uid = R"({"name":"helper","version":"1.2.0","uid":")" + std::string(kAgentUid) + "\"}";
  const std::string without_uid = R"({"name":"helper","version":"1.2.0"})";
  const AgentOutcome missing_uid{"VELK_DATA_400_VALIDATION", "AgentCard persisted envelope is missing metadata.uid",
                                 Json()};
  struct Case {
    std::string envelope;
    AgentOutcome draft;
    AgentOutcome persisted;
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
  const AgentCardParts parts = agent_card_from_envelope(read_card_envelope_json(
      R"({"kind":"Agent","metadata":{"name":"helper","version":"1.2.0","uid":")" + std::string(kAgentUid) +
      R"("},"spec":)" + std::string(kAgentCardSpec) +
      R"(,"relationships":{"outbound":["a"]},"status":{"phase":"ready"}})"));
  EXPECT_EQ(parts.metadata.name.text(), "helper");
  EXPECT_EQ(parts.metadata.uid->text(), kAgentUid);
  EXPECT_TRUE(std::holds_alternative<spec::NativeRoute>(parts.spec.execution_route));
  EXPECT_EQ(parts.relationships.outbound, std::vector<std::string>{"a"});
  EXPECT_EQ(parts.status->phase, "ready");
}

}  // namespace
}  // namespace velk::cards
