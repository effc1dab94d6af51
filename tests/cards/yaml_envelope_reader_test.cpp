// Card files as people write them in YAML: text members as written, tagged
// variants, repeated keys, aliases and the place of every failure.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cards/envelope_readers.hpp"
#include "spec/kinds/governance_specs.hpp"
#include "support/read_outcome.hpp"

namespace velk::cards {
namespace {

// A Policy card: "kind" on line 1, "spec" on line 2, "metadata" on line 3
// and its "name" abc on line 4; `rest` starts on line 5.
std::string policy_card(std::string_view rest) {
  return "kind: Policy\nspec: {}\nmetadata:\n  name: abc\n" + std::string(rest);
}

// The whole text of the read error (message and place), or "read".
std::string failure_text(const std::string& text) {
  return velk::testing::outcome_of([&] { read_card_envelope_yaml(text); });
}

TEST(YamlEnvelopeReader, TextMembersAreReadAsWritten) {
  const Metadata metadata =
      read_card_envelope_yaml(policy_card("  version: 1.4\n  space: null\n  labels: {tier: true, n: 1, none: null}\n"
                                          "  annotations: {note: 2.50}\n  spec_hash: 0x1F\n"
                                          "  origin: {repo: null, commit: 1234567, path: ~}\n"))
          .metadata;
  EXPECT_EQ(metadata.version, (VersionPin{VersionPin::Kind::Partial, "1.4"}));
  EXPECT_FALSE(metadata.space.has_value());
  EXPECT_EQ(metadata.labels, (spec::LabelMap{{"n", "1"}, {"none", "null"}, {"tier", "true"}}));
  EXPECT_EQ(metadata.annotations.at("note"), "2.50");
  EXPECT_EQ(metadata.spec_hash, "0x1F");
  EXPECT_EQ(metadata.origin, (Origin{.repo = "null", .commit = "1234567", .path = std::nullopt, .dirty = false}));

  struct Case {
    std::string version;
    VersionPin expected;
  };
  for (const Case& c : std::vector<Case>{{"1", {VersionPin::Kind::Partial, "1"}},
                                         {"1.4.2", {VersionPin::Kind::Pin, "1.4.2"}},
                                         {"'1.4'", {VersionPin::Kind::Partial, "1.4"}}}) {
    EXPECT_EQ(read_card_envelope_yaml(policy_card("  version: " + c.version + "\n")).metadata.version, c.expected)
        << c.version;
  }
  EXPECT_EQ(read_card_envelope_yaml("kind: Policy\nspec: {}\nmetadata: {name: null}\n").metadata.name.text(), "null");
  const Card card = read_card_envelope_yaml(policy_card("status:\n  phase: 42\n  message: 'null'\n"));
  EXPECT_EQ(card.status->phase, "42");
  EXPECT_EQ(card.status->message, "null");
}

TEST(YamlEnvelopeReader, TaggedVariants) {
  struct Case {
    std::string bump;
    VersionBump expected;
  };
  const std::vector<Case> cases = {
      {"!pre {identifier: rc.1}", PreBump{"rc.1"}},
      {"!pre\n    identifier: 2.0\n", PreBump{"2.0"}},
      {"!build {metadata: 5}", BuildBump{"5"}},
      {"!pre_build {build: b, pre: a}", PreBuildBump{"a", "b"}},
      {"!minor", MinorBump{}},
      {"patch", PatchBump{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_card_envelope_yaml(policy_card("  bump: " + c.bump + "\n")).metadata.bump, c.expected) << c.bump;
  }
  const Card card = read_card_envelope_yaml(
      policy_card("status:\n  phase: p\n  verification:\n    baseline:\n      state: !failed\n"
                  "      data: {kind: Data, name: churn, version: 1.0.0}\n      error: {code: 42, message: m}\n"));
  const DriftBaselineStatus& baseline = *card.status->verification->baseline;
  EXPECT_EQ(baseline.state, DriftBaselineState::Failed);
  EXPECT_EQ(baseline.error, (VerificationError{"42", "m"}));
}

TEST(YamlEnvelopeReader, AnchorsAndRepeatedKeys) {
  const Card card =
      read_card_envelope_yaml(policy_card("  labels: {tier: a, tier: b}\n"
                                          "relationships:\n"
                                          "  outbound_refs:\n"
                                          "    - ref: &churn {kind: Data, name: churn, version: 1.0.0}\n"
                                          "  inbound_refs:\n"
                                          "    - ref: *churn\n"
                                          "      alias: back\n"));
  EXPECT_EQ(card.metadata.labels.at("tier"), "b");
  ASSERT_EQ(card.relationships.inbound_refs.size(), 1u);
  EXPECT_EQ(card.relationships.inbound_refs[0].ref, card.relationships.outbound_refs[0].ref);
  EXPECT_EQ(card.relationships.inbound_refs[0].alias, "back");
}

TEST(YamlEnvelopeReader, SpecIsHeldByYamlsOwnTyping) {
  const Card card =
      read_card_envelope_yaml("kind: Policy\nmetadata: {name: abc}\nspec:\n  description: '1.5'\n  enforcement: yes\n");
  const auto& policy = card.spec.get<spec::PolicySpec>();
  EXPECT_EQ(policy.description, "1.5");
  EXPECT_EQ(policy.enforcement, "yes");
  // The spec reader reads the held value, in which a plain 1.5 is a number.
  EXPECT_EQ(failure_text("kind: Policy\nmetadata: {name: abc}\nspec:\n  description: 1.5\n"),
            "invalid type: floating point `1.5`, expected a string");
  // A local tag in the spec is refused where it stands.
  EXPECT_EQ(failure_text("kind: Policy\nmetadata: {name: abc}\nspec:\n  rules: [!x 1]\n"),
            "spec.rules[0]: invalid type: enum, expected any valid JSON value at line 4 column 11");
}

TEST(YamlEnvelopeReader, FailuresCarryPathAndPlace) {
  const std::string semver_expected =
      "a semver triple pin (e.g. \"1.4.2\") or bare partial scope (e.g. \"1\", \"1.0\")";
  struct Case {
    std::string text;
    std::string what;
  };
  const std::vector<Case> cases = {
      // The untagged forms of a variant with members are refused.
      {policy_card("  bump: {pre: {identifier: rc.1}}\n"),
       "metadata.bump: invalid type: map, expected a YAML tag starting with '!' at line 5 column 9"},
      {policy_card("  bump:\n    pre:\n      identifier: rc.1\n"),
       "metadata.bump: invalid type: map, expected a YAML tag starting with '!' at line 6 column 5"},
      {policy_card("  bump: !pre [rc.1]\n"),
       "metadata.bump: invalid type: sequence, expected struct variant VersionBump::Pre at line 5 column 9"},
      {policy_card("  bump: !pre\n"), "metadata.bump: missing field `identifier` at line 5 column 9"},
      {policy_card("  bump: !micro\n"),
       "metadata.bump: unknown variant `micro`, expected one of `major`, `minor`, `patch`, `pre`, `build`, "
       "`pre_build` at line 5 column 9"},
      {policy_card("status:\n  phase: p\n  verification:\n    baseline:\n      state: {failed: ~}\n"
                   "      data: {kind: Data, name: churn, version: 1.0.0}\n"),
       "status.verification.baseline.state: invalid type: map, expected a YAML tag starting with '!' at line 9 "
       "column 14"},
      // Repeated members.
      {policy_card("  spec_hash: a\n  spec_hash: a\n"), "metadata: duplicate field `spec_hash` at line 4 column 3"},
      {"kind: Policy\nkind: Policy\nmetadata: {name: abc}\nspec: {}\n", "duplicate field `kind`"},
      {policy_card("status: ~\nstatus: {phase: p}\n"), "duplicate field `status`"},
      // Member rules fail at their value.
      {"kind: Policy\nspec: {}\nmetadata:\n  name: Churn\n",
       "metadata.name: identifier must match [a-z][a-z0-9_-]{2,63} at line 4 column 9"},
      {"kind: Policy\nspec: {}\nmetadata:\n  name: ~\n",
       "metadata.name: identifier must match [a-z][a-z0-9_-]{2,63} at line 4 column 9"},
      {policy_card("  version: 1.x\n"),
       "metadata.version: version range is not bound-representable: register-path version must be a triple pin "
       "or bare partial at line 5 column 12"},
      {policy_card("  version: [1]\n"),
       "metadata.version: invalid type: sequence, expected " + semver_expected + " at line 5 column 12"},
      {policy_card("  labels: {tier: ~}\n"),
       "metadata.labels.tier: label value must be empty or a qualified string with at most 63 characters at line 5 "
       "column 18"},
      {policy_card("  labels: ~\n"), "metadata.labels: invalid type: unit value, expected a map at line 5 column 11"},
      {policy_card("  origin: {repo: r, commit: abcdef1, dirty: 'true'}\n"),
       "metadata.origin.dirty: invalid type: string \"true\", expected a boolean at line 5 column 45"},
      {"kind: null\nspec: {}\nmetadata: {name: abc}\n", "kind: unknown card kind: null at line 1 column 7"},
      {policy_card("status: 'null'\n"),
       "status: invalid type: string \"null\", expected struct Status at line 5 column 9"},
      {policy_card("status:\n  phase: p\n  verification: {binding_ids: [12]}\n"),
       "status.verification.binding_ids[0]: UUID parsing failed: invalid length: expected length 32 for simple "
       "format, found 2 at line 7 column 32"},
      // The step after the members has no place.
      {policy_card("apiVersion: 1\n"), "expected apiVersion velk/v1, got 1"},
      // A syntax error comes after what failed before it.
      {policy_card("  name: x\nrelationships: [\n"), "metadata: duplicate field `name` at line 4 column 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_text(c.text), c.what) << c.text;
  }
  EXPECT_EQ(failure_text(policy_card("relationships: {outbound: [a\n")).rfind("did not find expected ',' or ']'", 0),
            0u);
}

}  // namespace
}  // namespace velk::cards
