#include <gtest/gtest.h>

#include <string>

#include "cards/envelope_readers.hpp"
#include "read_helpers.hpp"

namespace velk::cards {
namespace {

using testing::envelope_with_metadata;
using testing::json_failure;
using testing::value_failure;

constexpr std::string_view kIdentifierMessage = "identifier must match [a-z][a-z0-9_-]{2,63}";
constexpr std::string_view kUuid7Message = "identifier must be a UUIDv7";
constexpr std::string_view kKeyMessage =
    "metadata key must match [prefix/]name with DNS-style prefix and qualified name";
constexpr std::string_view kLabelMessage = "label value must be empty or a qualified string with at most 63 characters";
constexpr std::string_view kRegisterPathMessage =
    "version range is not bound-representable: register-path version must be a triple pin or bare partial";

Metadata metadata_of(std::string_view metadata) {
  return read_verifier_card_json(envelope_with_metadata(metadata)).metadata;
}

// The message of a metadata value refused by the JSON text reader; the
// JSON value reader must agree wherever the text has no repeated member.
std::string metadata_failure(std::string_view metadata) {
  const std::string text = envelope_with_metadata(metadata);
  const std::string from_text = json_failure(text);
  EXPECT_EQ(value_failure(text), from_text) << metadata;
  return from_text;
}

TEST(MetadataReader, NameAloneGivesEmptyMembers) {
  const Metadata metadata = metadata_of(R"({"name":"churn-model"})");
  EXPECT_EQ(metadata.name.text(), "churn-model");
  EXPECT_FALSE(metadata.version || metadata.bump || metadata.space || metadata.uid || metadata.spec_hash ||
               metadata.artifact_hash || metadata.origin);
  EXPECT_TRUE(metadata.labels.empty());
  EXPECT_TRUE(metadata.annotations.empty());
}

TEST(MetadataReader, EveryMemberRead) {
  const Metadata metadata = metadata_of(
      R"({"name":"churn","version":"1.4.2-rc.1+build.5","bump":"minor","space":"acme",)"
      R"("uid":"{0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B}","labels":{"tier":"gold","ml-platform/owner":"data-team"},)"
      R"("annotations":{"note":"any text at all"},"spec_hash":"","artifact_hash":"abc",)"
      R"("origin":{"repo":"r","commit":"abcdef1"}})");
  ASSERT_TRUE(metadata.version.has_value());
  EXPECT_EQ(metadata.version->kind, VersionPin::Kind::Pin);
  EXPECT_EQ(metadata.version->text, "1.4.2-rc.1+build.5");
  EXPECT_EQ(metadata.bump, VersionBump(MinorBump{}));
  EXPECT_EQ(metadata.space->text(), "acme");
  EXPECT_EQ(metadata.uid->text(), "{0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B}");
  EXPECT_EQ(metadata.labels.begin()->first, "ml-platform/owner");
  EXPECT_EQ(metadata.annotations.at("note"), "any text at all");
  EXPECT_EQ(metadata.spec_hash, "");
  EXPECT_EQ(metadata.artifact_hash, "abc");
  EXPECT_EQ(metadata.origin, (Origin{.repo = "r", .commit = "abcdef1", .path = std::nullopt, .dirty = false}));
}

TEST(MetadataReader, NullOptionalMembersAreAbsent) {
  const Metadata metadata =
      metadata_of(R"({"name":"churn","version":null,"bump":null,"space":null,"uid":null,"spec_hash":null,)"
                  R"("artifact_hash":null,"origin":null})");
  EXPECT_FALSE(metadata.version || metadata.bump || metadata.space || metadata.uid || metadata.spec_hash ||
               metadata.artifact_hash || metadata.origin);
}

TEST(MetadataReader, IdentifierRules) {
  const std::string long_name(64, 'a');
  EXPECT_EQ(metadata_of(R"({"name":"abc"})").name.text(), "abc");
  EXPECT_EQ(metadata_of("{\"name\":\"" + long_name + "\"}").name.text(), long_name);
  for (const std::string& bad : std::initializer_list<std::string>{"ab", std::string(65, 'a'), "Churn", "9lives",
                                                                   "my model", "caf\u00e9-model"}) {
    EXPECT_EQ(metadata_failure("{\"name\":\"" + bad + "\"}"), kIdentifierMessage) << bad;
    EXPECT_EQ(metadata_failure("{\"name\":\"abc\",\"space\":\"" + bad + "\"}"), kIdentifierMessage) << bad;
  }
  EXPECT_EQ(metadata_failure(R"({"name":null})"), "invalid type: null, expected a string");
}

TEST(MetadataReader, UidRules) {
  for (const std::string good :
       {"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "0190a1b2c3d47e5f8a9b0c1d2e3f4a5b",
        "{0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b}", "urn:uuid:0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b",
        "0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B"}) {
    EXPECT_EQ(metadata_of("{\"name\":\"abc\",\"uid\":\"" + good + "\"}").uid->text(), good);
  }
  for (const std::string bad : {"0190a1b2-c3d4-4e5f-8a9b-0c1d2e3f4a5b", "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5",
                                "URN:UUID:0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"}) {
    EXPECT_EQ(metadata_failure("{\"name\":\"abc\",\"uid\":\"" + bad + "\"}"), kUuid7Message) << bad;
  }
}

TEST(MetadataReader, VersionPins) {
  struct Case {
    std::string text;
    VersionPin::Kind kind;
  };
  for (const auto& c : {Case{"1.4.2", VersionPin::Kind::Pin}, Case{"0.0.0", VersionPin::Kind::Pin},
                        Case{"1", VersionPin::Kind::Partial}, Case{"1.0", VersionPin::Kind::Partial}}) {
    const auto version = metadata_of("{\"name\":\"abc\",\"version\":\"" + c.text + "\"}").version;
    ASSERT_TRUE(version.has_value()) << c.text;
    EXPECT_EQ(version->kind, c.kind) << c.text;
    EXPECT_EQ(version->text, c.text);
  }
  for (const std::string bad : {"", "1.", ".1", "1.0.0.0", "ver2", "1.x", "^1.2", " 1"}) {
    EXPECT_EQ(metadata_failure("{\"name\":\"abc\",\"version\":\"" + bad + "\"}"), kRegisterPathMessage) << bad;
  }
  for (const std::string bad : {"01", "1.00"}) {
    const std::string message = metadata_failure("{\"name\":\"abc\",\"version\":\"" + bad + "\"}");
    EXPECT_EQ(message.rfind("invalid semantic version range: ", 0), 0u) << message;
  }
  EXPECT_EQ(metadata_failure(R"({"name":"abc","version":1})"),
            "invalid type: integer `1`, expected a semver triple pin (e.g. \"1.4.2\") or bare partial scope "
            "(e.g. \"1\", \"1.0\")");
}

TEST(MetadataReader, LabelsAndAnnotations) {
  EXPECT_EQ(metadata_of(R"({"name":"abc","labels":{"tier":"","b":"x","b":"y"}})").labels,
            (spec::LabelMap{{"b", "y"}, {"tier", ""}}));
  EXPECT_EQ(metadata_of("{\"name\":\"abc\",\"labels\":{\"t\":\"" + std::string(63, 'a') + "\"}}").labels.size(), 1u);
  for (const std::string& bad :
       std::initializer_list<std::string>{std::string(64, 'a'), "-gold", "gold-", "gold plated"}) {
    EXPECT_EQ(metadata_failure("{\"name\":\"abc\",\"labels\":{\"tier\":\"" + bad + "\"}}"), kLabelMessage) << bad;
  }
  for (const std::string& bad_key : std::initializer_list<std::string>{"/tier", "tier/", std::string(64, 'k')}) {
    EXPECT_EQ(metadata_failure("{\"name\":\"abc\",\"labels\":{\"" + bad_key + "\":\"x\"}}"), kKeyMessage);
    EXPECT_EQ(metadata_failure("{\"name\":\"abc\",\"annotations\":{\"" + bad_key + "\":\"x\"}}"), kKeyMessage);
  }
  EXPECT_EQ(metadata_failure(R"({"name":"abc","labels":{"tier":1}})"), "invalid type: integer `1`, expected a string");
  EXPECT_EQ(metadata_failure(R"({"name":"abc","labels":null})"), "invalid type: null, expected a map");
  EXPECT_EQ(metadata_failure(R"({"name":"abc","annotations":null})"), "invalid type: null, expected a map");

  const std::string limit(4096, 'a');
  EXPECT_EQ(metadata_of("{\"name\":\"abc\",\"annotations\":{\"n\":\"" + limit + "\"}}").annotations.at("n"), limit);
  std::string two_byte;
  for (int i = 0; i < 2049; ++i) two_byte += "\u00e9";
  for (const std::string& over : {limit + "a", two_byte}) {
    EXPECT_EQ(metadata_failure("{\"name\":\"abc\",\"annotations\":{\"n\":\"" + over + "\"}}"),
              "annotation value must be at most 4096 characters");
  }
}

TEST(MetadataReader, StructureAndOrderOfFaults) {
  EXPECT_EQ(metadata_failure("{}"), "missing field `name`");
  EXPECT_EQ(metadata_failure(R"({"Name":"churn"})"), "missing field `name`");
  EXPECT_EQ(metadata_failure(R"({"uid":"nope"})"), kUuid7Message);
  EXPECT_EQ(metadata_failure(R"({"labels":{"t":"-x"},"name":"Bad"})"), kLabelMessage);
  EXPECT_EQ(metadata_failure(R"({"name":"Bad","labels":{"t":"-x"}})"), kIdentifierMessage);
  EXPECT_EQ(
      json_failure(envelope_with_metadata(
          R"({"name":"abc","uid":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b","uid":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})")),
      "duplicate field `uid`");
  EXPECT_EQ(metadata_failure("[]"), "invalid length 0, expected struct Metadata with 10 elements");
  EXPECT_EQ(json_failure(envelope_with_metadata(R"(["abc",null,null,null,null,{},{},null,null,null,null])")),
            "trailing characters");
  EXPECT_EQ(metadata_failure("\"abc\""), "invalid type: string \"abc\", expected struct Metadata");
}

TEST(MetadataReader, ArrayForm) {
  EXPECT_EQ(metadata_of(R"(["abc"])").name.text(), "abc");
  const Metadata metadata = metadata_of(R"(["abc","1.0"])");
  EXPECT_EQ(metadata.version, (VersionPin{VersionPin::Kind::Partial, "1.0"}));
}

}  // namespace
}  // namespace velk::cards
