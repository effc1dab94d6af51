// The rules card holders share: label and annotation entries, each holder's
// error for a refused entry, and the identity check of a holder.

#include "cards/holder_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spec/error/velk_error.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::cards {
namespace {

using velk::testing::VelkErrorOutcome;

template <typename Check>
VelkErrorOutcome holder_outcome(Check check) {
  return velk::testing::velk_error_outcome_of(check, "accepted");
}

const VelkErrorOutcome kHolderAccepted{"accepted", "", Json()};

VelkErrorOutcome agent_entry_refusal(std::string_view reason) {
  return {"VELK_DATA_400_VALIDATION", "invalid AgentCard metadata label or annotation", Json{{"reason", reason}}};
}

constexpr std::string_view kBadKey = "metadata key must match [prefix/]name with DNS-style prefix and qualified name";
constexpr std::string_view kBadLabelValue =
    "label value must be empty or a qualified string with at most 63 characters";
constexpr std::string_view kLongAnnotation = "annotation value must be at most 4096 characters";
constexpr std::string_view kReservedKey = "metadata key uses a reserved Velk prefix";
constexpr std::string_view kSecretLooking = "metadata must not contain secret-looking keys or values";

TEST(HolderMetadata, EachHolderRefusesAnEntryWithItsOwnError) {
  const spec::LabelMap bad_label = {{"team", "ml-"}};
  struct Case {
    CardHolder holder;
    VelkErrorOutcome outcome;
  };
  const std::vector<Case> cases = {
      {CardHolder::Agent, agent_entry_refusal(kBadLabelValue)},
      {CardHolder::Data,
       {"VELK_DATA_400_VALIDATION", "invalid DataCard metadata label or annotation", Json{{"reason", kBadLabelValue}}}},
      {CardHolder::Prompt,
       {"VELK_DATA_400_VALIDATION", "invalid PromptCard metadata label or annotation",
        Json{{"reason", kBadLabelValue}}}},
      {CardHolder::Model,
       {"VELK_MODEL_400_VALIDATION", "invalid ModelCard metadata label or annotation: " + std::string(kBadLabelValue),
        Json()}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holder_outcome([&] { check_holder_metadata(c.holder, bad_label, {}); }), c.outcome);
  }
}

TEST(HolderMetadata, LabelEntries) {
  const std::string reserved_internal = "internal.velk.io/owner";
  struct Case {
    const char* name;
    spec::LabelMap labels;
    VelkErrorOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"no labels", {}, kHolderAccepted},
      {"value of 63 letters", {{"team", std::string(63, 'a')}}, kHolderAccepted},
      {"value of 64 letters", {{"team", std::string(64, 'a')}}, agent_entry_refusal(kBadLabelValue)},
      {"value ending in a hyphen", {{"team", "ml-"}}, agent_entry_refusal(kBadLabelValue)},
      {"empty value", {{"team", ""}}, kHolderAccepted},
      {"empty key", {{"", "a"}}, agent_entry_refusal(kBadKey)},
      {"upper case in the name part", {{"example.com/Team", "a"}}, kHolderAccepted},
      {"two slashes", {{"a/b/c", "a"}}, agent_entry_refusal(kBadKey)},
      {"reserved internal prefix", {{reserved_internal, "a"}}, agent_entry_refusal(kReservedKey)},
      {"reserved domain prefix", {{"velk.io/owner", "a"}}, agent_entry_refusal(kReservedKey)},
      {"secret-looking key", {{"api-token", "a"}}, agent_entry_refusal(kSecretLooking)},
      {"secret-looking value", {{"kind", "secret"}}, agent_entry_refusal(kSecretLooking)},
      // Entries are checked in key order, and the first refusal decides.
      {"smaller key decides", {{"a/b/c", "fine"}, {"zeta", "ml-"}}, agent_entry_refusal(kBadKey)},
      {"later key is reached", {{"alpha", "fine"}, {"zeta", "ml-"}}, agent_entry_refusal(kBadLabelValue)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holder_outcome([&] { check_holder_metadata(CardHolder::Agent, c.labels, {}); }), c.outcome) << c.name;
  }
}

TEST(HolderMetadata, AnnotationEntries) {
  // 2049 two-byte characters: fewer than 4096 characters, 4098 bytes.
  std::string two_byte_characters;
  for (int i = 0; i < 2049; ++i) two_byte_characters += "\xc3\xa9";
  struct Case {
    const char* name;
    AnnotationMap annotations;
    VelkErrorOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"4096 bytes", {{"note", std::string(4096, 'a')}}, kHolderAccepted},
      {"4097 bytes", {{"note", std::string(4097, 'a')}}, agent_entry_refusal(kLongAnnotation)},
      {"bytes are counted, not characters", {{"note", two_byte_characters}}, agent_entry_refusal(kLongAnnotation)},
      {"empty value", {{"note", ""}}, kHolderAccepted},
      {"any characters", {{"note", "Free text, with spaces / and -"}}, kHolderAccepted},
      {"bad key", {{"-note", "a"}}, agent_entry_refusal(kBadKey)},
      {"secret-looking value", {{"note", "Bearer abcdef"}}, agent_entry_refusal(kSecretLooking)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holder_outcome([&] { check_holder_metadata(CardHolder::Agent, {}, c.annotations); }), c.outcome)
        << c.name;
  }
}

TEST(HolderMetadata, LabelsAreCheckedBeforeAnnotations) {
  const spec::LabelMap labels = {{"zeta", "ml-"}};
  const AnnotationMap annotations = {{"alpha", std::string(5000, 'a')}};
  EXPECT_EQ(holder_outcome([&] { check_holder_metadata(CardHolder::Data, labels, annotations); }).details,
            (Json{{"reason", kBadLabelValue}}));
}

constexpr std::string_view kHolderUid = "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d";
constexpr std::string_view kTokenRule = "identifier must match [a-z][a-z0-9_-]{2,63}";

VelkErrorOutcome field_refusal(std::string_view field, std::string_view value, std::string_view source) {
  return {"VELK_SPEC_400_VALIDATION", "invalid card " + std::string(field) + ": " + std::string(value),
          Json{{"field", field}, {"value", value}, {"source", source}}};
}

TEST(HolderIdentity, FieldsAreCheckedInOrder) {
  struct Case {
    const char* name;
    std::string space;
    std::string card_name;
    std::string version;
    std::string uid;
    VelkErrorOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"valid", "team", "helper", "1.2.0", std::string(kHolderUid), kHolderAccepted},
      {"empty name", "team", "", "1.2.0", "", field_refusal("name", "", kTokenRule)},
      {"name of two letters", "team", "ab", "1.2.0", "", field_refusal("name", "ab", kTokenRule)},
      {"name with a capital", "team", "Helper", "1.2.0", "", field_refusal("name", "Helper", kTokenRule)},
      {"name before version", "team", "ab", "1.2", "", field_refusal("name", "ab", kTokenRule)},
      {"empty version",
       "team",
       "helper",
       "",
       "",
       {"VELK_SPEC_400_VALIDATION",
        "invalid card version: ", Json{{"field", "version"}, {"value", ""}, {"source", "empty version string"}}}},
      {"version before space",
       "",
       "helper",
       "",
       "",
       {"VELK_SPEC_400_VALIDATION",
        "invalid card version: ", Json{{"field", "version"}, {"value", ""}, {"source", "empty version string"}}}},
      {"empty space",
       "",
       "helper",
       "1.2.0",
       "not-a-uid",
       {"VELK_SPEC_400_VALIDATION", "card space is required and cannot be empty", Json{{"field", "space"}}}},
      {"space of two letters", "ab", "helper", "1.2.0", "", field_refusal("space", "ab", kTokenRule)},
      {"uid of version 4", "team", "helper", "1.2.0", "0190a6e1-7f4e-4c3a-9b2d-5e6f7a8b9c0d",
       field_refusal("uid", "0190a6e1-7f4e-4c3a-9b2d-5e6f7a8b9c0d", "identifier must be a UUIDv7")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        holder_outcome([&] { card_identity_ref(spec::CardKind::Prompt, c.space, c.card_name, c.version, c.uid); }),
        c.outcome)
        << c.name;
  }
}

TEST(HolderIdentity, VersionErrorCarriesTheParserText) {
  const VelkErrorOutcome outcome = holder_outcome([] { validate_card_version("1.2"); });
  EXPECT_EQ(outcome.message, "invalid card version: 1.2");
  EXPECT_EQ(outcome.details["field"], "version");
  EXPECT_TRUE(outcome.details["source"].get<std::string>().starts_with("invalid semantic version: "))
      << outcome.details.dump();
}

TEST(HolderIdentity, ReferenceKeepsTheTextsAsGiven) {
  const spec::CardRef with_uid = card_identity_ref(spec::CardKind::Data, "team", "churn", "1.0.0-rc.1+build.5",
                                                   "0190A6E1-7F4E-7C3A-9B2D-5E6F7A8B9C0D");
  EXPECT_EQ(spec::fmt_card_ref(with_uid), "team/Data/churn@1.0.0-rc.1+build.5#0190A6E1-7F4E-7C3A-9B2D-5E6F7A8B9C0D");

  const spec::CardRef without_uid = card_identity_ref(spec::CardKind::Model, "team", "churn", "2.0.0", "");
  EXPECT_EQ(without_uid.kind, spec::CardKind::Model);
  EXPECT_FALSE(without_uid.uid.has_value());
  EXPECT_EQ(spec::fmt_card_ref(without_uid), "team/Model/churn@2.0.0");
}

}  // namespace
}  // namespace velk::cards
