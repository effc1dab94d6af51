#include <gtest/gtest.h>

#include <string>

#include "spec/card/agent_card_rules.hpp"
#include "spec/card/card_spec.hpp"

namespace velk::spec {
namespace {

const std::string kUid7 = "01890a5d-ac96-774b-bcce-b302099a8057";
const std::string kUid4 = "9b2c1f9e-3d4a-4b8e-9f1a-2c3d4e5f6a7b";

std::string identity_failure(std::string_view name, std::string_view version, std::string_view space,
                             std::string_view uid) {
  try {
    validate_agent_card_identity(name, version, space, uid);
  } catch (const VelkError& error) {
    EXPECT_EQ(error.kind(), VelkErrorKind::AgentValidation);
    EXPECT_EQ(error.details(), (Json{{"detail", error.message()}}));
    return error.message();
  }
  return "valid";
}

TEST(AgentCardRules, MetadataCheckedInOrder) {
  const std::tuple<std::string, std::string, std::string, std::string, std::string> cases[] = {
      {"helper", "1.0.0", "team-a", "", "valid"},
      {"helper", "1.0.0", "team-a", kUid7, "valid"},
      {"Ab", "1.0", "", "x", "metadata.name must be a valid CardName: identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"", "1.0.0", "team-a", "",
       "metadata.name must be a valid CardName: identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"helper", "1.0", "team-a", "",
       "metadata.version must be a semantic version: invalid semantic version: unexpected end of input while parsing "
       "minor version number"},
      {"helper", "", "team-a", "", "metadata.version must be a semantic version: empty version string"},
      {"helper", "1.0.0", "", "", "metadata.space is required and cannot be empty"},
      {"helper", "1.0.0", "Team", "", "metadata.space is invalid: identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"helper", "1.0.0", "team-a", kUid4, "metadata.uid is invalid: identifier must be a UUIDv7"},
  };
  for (const auto& [name, version, space, uid, expected] : cases) {
    EXPECT_EQ(identity_failure(name, version, space, uid), expected) << name << " " << version << " " << space;
  }
  const AgentCardIdentity identity = validate_agent_card_identity("helper", "1.2.3-rc.1", "team-a", kUid7);
  EXPECT_EQ(identity.version.text(), "1.2.3-rc.1");
  EXPECT_EQ(identity.uid->text(), kUid7);
  EXPECT_FALSE(validate_agent_card_identity("helper", "1.0.0", "team-a", "").uid.has_value());
}

TEST(AgentCardRules, EnvelopeHeaderAndPin) {
  const auto failure = [](auto&& check) {
    try {
      check();
    } catch (const VelkError& error) {
      EXPECT_EQ(error.kind(), VelkErrorKind::AgentValidation);
      return error.message();
    }
    return std::string("accepted");
  };
  EXPECT_EQ(failure([] { check_agent_envelope_header("velk/v1", CardKind::Agent); }), "accepted");
  EXPECT_EQ(failure([] { check_agent_envelope_header("velk/v2", CardKind::Model); }),
            "expected apiVersion velk/v1, got velk/v2");
  EXPECT_EQ(failure([] { check_agent_envelope_header("", CardKind::Agent); }), "expected apiVersion velk/v1, got ");
  EXPECT_EQ(failure([] { check_agent_envelope_header("velk/v1", CardKind::Model); }), "expected kind Agent, got Model");
  EXPECT_EQ(failure([] { resolved_agent_version(std::nullopt); }), "Agent Card envelope missing resolved version pin");
  EXPECT_EQ(failure([] { resolved_agent_version(parse_register_version("1.0")); }),
            "Agent Card envelope missing resolved version pin");
  EXPECT_EQ(failure([] { resolved_agent_version(parse_register_version("2")); }),
            "Agent Card envelope missing resolved version pin");
  EXPECT_EQ(resolved_agent_version(parse_register_version("2.0.1-rc.1")), "2.0.1-rc.1");
  EXPECT_EQ(failure([] { take_agent_spec(CardSpec(PolicySpec{})); }), "Agent Card spec must be an Agent spec");
  EXPECT_EQ(agent_space_or_default(std::nullopt), "default");
  EXPECT_EQ(agent_space_or_default(SpaceName::parse("team-a")), "team-a");
  EXPECT_EQ(default_api_version(), "velk/v1");
}

}  // namespace
}  // namespace velk::spec
