#include <gtest/gtest.h>

#include <string>

#include "cards/envelope_readers.hpp"
#include "read_helpers.hpp"

namespace velk::cards {
namespace {

using testing::envelope_with_metadata;
using testing::json_failure;
using testing::value_failure;
using testing::yaml_failure;

std::string with_origin(std::string_view origin) {
  return envelope_with_metadata(R"({"name":"abc","origin":)" + std::string(origin) + "}");
}

std::string with_bump(std::string_view bump) {
  return envelope_with_metadata(R"({"name":"abc","bump":)" + std::string(bump) + "}");
}

std::string commit_message(std::string_view commit) {
  return "origin commit `" + std::string(commit) + "` must be 7-40 lowercase hex characters";
}

TEST(OriginReader, CommitRule) {
  for (const std::string& good : {std::string("abcdef1"), std::string(40, 'f')}) {
    const auto card = read_verifier_card_json(with_origin(R"({"repo":"r","commit":")" + good + "\"}"));
    EXPECT_EQ(card.metadata.origin->commit, good);
  }
  for (const std::string& bad :
       {std::string("abcdef"), std::string(41, 'a'), std::string("ABCDEF1"), std::string("g123456")}) {
    const std::string text = with_origin(R"({"repo":"r","commit":")" + bad + "\"}");
    EXPECT_EQ(json_failure(text), commit_message(bad));
    EXPECT_EQ(value_failure(text), commit_message(bad));
  }
}

TEST(OriginReader, MembersAndOrderOfFaults) {
  const auto origin =
      read_verifier_card_json(with_origin(R"({"other":{"x":[1]},"repo":"","commit":"abcdef1","path":""})"))
          .metadata.origin;
  EXPECT_EQ(origin, (Origin{.repo = "", .commit = "abcdef1", .path = "", .dirty = false}));

  struct Case {
    std::string origin;
    std::string message;
  };
  const Case cases[] = {
      {R"({"commit":"XYZ"})", commit_message("XYZ")},
      {R"({})", "missing field `repo`"},
      {R"({"repo":"r"})", "missing field `commit`"},
      {R"({"repo":"r","commit":"abcdef1","dirty":null})", "invalid type: null, expected a boolean"},
      {R"({"repo":"r","commit":"abcdef1","dirty":"true"})", "invalid type: string \"true\", expected a boolean"},
      {R"({"repo":"r","commit":"abcdef1","dirty":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"repo":"r","commit":1234567})", "invalid type: integer `1234567`, expected a string"},
      {R"(["r"])", "invalid length 1, expected struct Origin with 4 elements"},
      {R"([])", "invalid length 0, expected struct Origin with 4 elements"},
      {R"("r")", "invalid type: string \"r\", expected struct Origin"},
  };
  for (const auto& c : cases) {
    const std::string text = with_origin(c.origin);
    EXPECT_EQ(json_failure(text), c.message) << c.origin;
    EXPECT_EQ(value_failure(text), c.message) << c.origin;
  }
  EXPECT_EQ(json_failure(with_origin(R"({"repo":"r","commit":"abcdef1","commit":"abcdef1"})")),
            "duplicate field `commit`");
  EXPECT_NE(json_failure(with_origin(R"(["r","abcdef1",null,false,1])")), "read");
}

TEST(OriginReader, ArrayFormAndDirtyFlag) {
  EXPECT_EQ(read_verifier_card_json(with_origin(R"(["r","abcdef1"])")).metadata.origin,
            (Origin{.repo = "r", .commit = "abcdef1", .path = std::nullopt, .dirty = false}));
  EXPECT_EQ(read_verifier_card_json(with_origin(R"({"repo":"r","commit":"abcdef1","dirty":true})")).metadata.origin,
            (Origin{.repo = "r", .commit = "abcdef1", .path = std::nullopt, .dirty = true}));
}

TEST(VersionBumpReader, AcceptedForms) {
  struct Case {
    std::string bump;
    VersionBump expected;
  };
  const Case cases[] = {
      {R"("major")", MajorBump{}},
      {R"("minor")", MinorBump{}},
      {R"("patch")", PatchBump{}},
      {R"({"major":null})", MajorBump{}},
      {R"({"pre":{"identifier":"rc.1","other":[1]}})", PreBump{"rc.1"}},
      {R"({"build":{"metadata":"Build With Spaces"}})", BuildBump{"Build With Spaces"}},
      {R"({"pre_build":{"build":"sha.5","pre":""}})", PreBuildBump{"", "sha.5"}},
  };
  for (const auto& c : cases) {
    const std::string text = with_bump(c.bump);
    EXPECT_EQ(read_verifier_card_json(text).metadata.bump, c.expected) << c.bump;
    EXPECT_EQ(read_card_envelope_value(Json::parse(text)).metadata.bump, c.expected) << c.bump;
  }
  EXPECT_EQ(read_verifier_card_json(with_bump(R"({"pre":["rc.1"]})")).metadata.bump, VersionBump(PreBump{"rc.1"}));
}

TEST(VersionBumpReader, RefusedForms) {
  const std::string unknown_tail = ", expected one of `major`, `minor`, `patch`, `pre`, `build`, `pre_build`";
  struct Case {
    std::string bump;
    std::string message;
  };
  const Case cases[] = {
      {R"("Minor")", "unknown variant `Minor`" + unknown_tail},
      {R"("micro")", "unknown variant `micro`" + unknown_tail},
      {R"("pre")", "invalid type: unit variant, expected struct variant"},
      {R"({"major":{}})", "invalid type: map, expected unit"},
      {R"({"pre_build":["rc.1"]})", "invalid length 1, expected struct variant VersionBump::PreBuild with 2 elements"},
      {R"({"pre":[]})", "invalid length 0, expected struct variant VersionBump::Pre with 1 element"},
      {R"({"build":[]})", "invalid length 0, expected struct variant VersionBump::Build with 1 element"},
      {R"({"pre_build":{"build":"b"}})", "missing field `pre`"},
      {R"({"pre":{}})", "missing field `identifier`"},
      {R"({"pre":null})", "invalid type: null, expected struct variant VersionBump::Pre"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_failure(with_bump(c.bump)), c.message) << c.bump;
  }
  for (const std::string bad : {R"({"major":null,"minor":null})", "{}", "1"}) {
    EXPECT_NE(json_failure(with_bump(bad)), "read") << bad;
    EXPECT_NE(value_failure(with_bump(bad)), "read") << bad;
  }
  EXPECT_EQ(value_failure(with_bump(R"({"pre":["rc.1"]})")), "invalid type: sequence, expected struct variant");
  EXPECT_EQ(value_failure(with_bump("{}")), "invalid value: map, expected map with a single key");
  EXPECT_EQ(value_failure(with_bump("1")), "invalid type: integer `1`, expected string or map");
}

TEST(VersionBumpReader, YamlNames) {
  for (const std::string bump : {"minor", "'minor'", "\"minor\""}) {
    const auto card = read_card_envelope_yaml("kind: Policy\nspec: {}\nmetadata:\n  name: abc\n  bump: " + bump + "\n");
    EXPECT_EQ(card.metadata.bump, VersionBump(MinorBump{})) << bump;
  }
  EXPECT_EQ(yaml_failure("kind: Policy\nspec: {}\nmetadata:\n  name: abc\n  bump: pre\n"),
            "invalid type: unit variant, expected struct variant");
}

TEST(OriginReader, YamlMapping) {
  const auto card = read_card_envelope_yaml(
      "kind: Policy\nspec: {}\nmetadata:\n  name: abc\n  origin:\n    repo: r\n    commit: abcdef1\n    dirty: True\n");
  EXPECT_EQ(card.metadata.origin, (Origin{.repo = "r", .commit = "abcdef1", .path = std::nullopt, .dirty = true}));
  EXPECT_EQ(yaml_failure("kind: Policy\nspec: {}\nmetadata:\n  name: abc\n  origin: {repo: r, commit: ABCDEF1}\n"),
            commit_message("ABCDEF1"));
  EXPECT_EQ(yaml_failure("kind: Policy\nspec: {}\nmetadata:\n  name: abc\n  origin: [r, abcdef1]\n"),
            "invalid type: sequence, expected struct Origin");
}

}  // namespace
}  // namespace velk::cards
