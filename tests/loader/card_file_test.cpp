#include "loader/card_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "card_fixtures.hpp"
#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using fixtures::policy_card;
using testing::ScratchDirectory;
using Lines = std::vector<std::string>;

// What reading one card file gives: "cards: <n>", or one line per
// diagnostic, "<code> | <message without the code>" and " @L:C" when located.
Lines card_file_outcome(const std::string& text) {
  const ScratchDirectory dir;
  const stdfs::path file = dir.write("card.yml", text);
  try {
    return {"cards: " + std::to_string(read_card_file(file, dir.path()).size())};
  } catch (const LoaderFailure& failure) {
    Lines lines;
    for (const LoaderDiagnostic& diagnostic : failure.diagnostics()) {
      EXPECT_EQ(diagnostic.path, file);
      std::string line = diagnostic.code + " | " + diagnostic.message.substr(diagnostic.code.size() + 3);
      if (diagnostic.location) {
        line += " @" + std::to_string(diagnostic.location->line) + ":" + std::to_string(diagnostic.location->column);
      }
      lines.push_back(line);
    }
    return lines;
  }
}

struct CardFileCase {
  const char* name;
  std::string text;
  Lines outcome;
};

void expect_card_file_outcomes(const std::vector<CardFileCase>& cases) {
  for (const CardFileCase& c : cases) EXPECT_EQ(card_file_outcome(c.text), c.outcome) << c.name;
}

const std::string kMeta = "metadata: {name: rules, version: '1.0.0'}\n";
const std::string kEnvelope = "VELK_LOADER_400_INVALID_ENVELOPE | ";
const std::string kSyntax = "VELK_LOADER_400_YAML_SYNTAX | ";

TEST(CardFileEnvelope, MissingMembersInOrder) {
  expect_card_file_outcomes({
      {"empty file", "", {kEnvelope + "Missing required field: kind"}},
      {"comments only", "# nothing here\n\n", {kEnvelope + "Missing required field: kind"}},
      {"null document", "~\n", {kEnvelope + "Missing required field: kind"}},
      {"no kind, no metadata", "spec: {}\n", {kEnvelope + "Missing required field: kind"}},
      {"kind only", "kind: Policy\n", {kEnvelope + "Missing required field: metadata"}},
      {"no spec", "kind: Policy\n" + kMeta, {kEnvelope + "Missing required field: spec"}},
      {"null spec reaches the spec reader",
       "kind: Policy\n" + kMeta + "spec:\n",
       {kEnvelope + "Invalid spec for kind Policy: spec decode failed for kind Policy: invalid type: null, expected "
                    "struct PolicySpec"}},
  });
}

TEST(CardFileEnvelope, AFailingMemberIsReportedUnderItsOwnCodeWithTheReadersText) {
  expect_card_file_outcomes({
      {"unknown kind",
       "kind: Widget\n" + kMeta + "spec: {}\n",
       {kEnvelope + "kind: unknown card kind: Widget at line 1 column 7"}},
      {"lower-case kind",
       "kind: policy\n" + kMeta + "spec: {}\n",
       {kEnvelope + "kind: unknown card kind: policy at line 1 column 7"}},
      {"kind as a number",
       "kind: 5\n" + kMeta + "spec: {}\n",
       {kEnvelope + "kind: invalid type: integer `5`, expected a string at line 1 column 7"}},
      {"apiVersion as a number",
       "apiVersion: 1\nkind: Policy\n" + kMeta + "spec: {}\n",
       {kEnvelope + "Invalid field: apiVersion"}},
      {"metadata as a sequence",
       "kind: Policy\nmetadata: [a]\nspec: {}\n",
       {kEnvelope + "metadata: invalid type: sequence, expected struct Metadata at line 2 column 11"}},
      {"null metadata", "kind: Policy\nmetadata: null\nspec: {}\n", {kEnvelope + "missing field `name`"}},
      {"metadata rule",
       "kind: Policy\nmetadata: {name: ab}\nspec: {}\n",
       {kEnvelope + "metadata.name: identifier must match [a-z][a-z0-9_-]{2,63} at line 2 column 18"}},
      {"tag under spec",
       "kind: Policy\n" + kMeta + "spec: {rules: !custom []}\n",
       {kEnvelope + "spec.rules: invalid type: enum, expected any valid JSON value at line 3 column 15"}},
      {"number key under spec",
       "kind: Policy\n" + kMeta + "spec: {1: x}\n",
       {kEnvelope + "spec: invalid type: integer `1`, expected a string key at line 3 column 8"}},
      {"External",
       "kind: External\n" + kMeta + "spec: {}\n",
       {kEnvelope + "Invalid spec for kind External: spec decode failed for kind External: External is a "
                    "forward-compatibility variant; use a named card kind"}},
  });
}

TEST(CardFileEnvelope, FailuresOfNoMemberAreYamlSyntax) {
  expect_card_file_outcomes({
      {"a sequence document", "- kind\n", {kSyntax + "invalid type: sequence, expected struct RawCardEnvelope"}},
      {"a scalar document", "kind\n", {kSyntax + "invalid type: string \"kind\", expected struct RawCardEnvelope"}},
      {"artifacts as a mapping",
       "kind: Policy\n" + kMeta + "spec: {}\nartifacts: {a: b}\n",
       {kSyntax + "artifacts: invalid type: map, expected a sequence at line 4 column 12"}},
      // A stray key of an artifact entry is that entry's failure, whatever
      // the key's name.
      {"artifact with a key spec",
       "kind: Policy\n" + kMeta + "spec: {}\nartifacts: [{relative_path: a.bin, spec: 1}]\n",
       {kSyntax + "artifacts[0]: unknown field `spec`, expected one of `relative_path`, `sha256`, `size_bytes`, "
                  "`content_type` at line 4 column 13"}},
  });
}

TEST(CardFileEnvelope, ApiVersionAndUnreadKeys) {
  const ScratchDirectory dir;
  const auto read_one = [&](const std::string& text) {
    return read_card_file(dir.write("card.yml", text), dir.path()).at(0);
  };
  EXPECT_EQ(read_one("kind: Policy\n" + kMeta + "spec: {}\n").api_version, "velk/v1");
  EXPECT_EQ(read_one("apiVersion: custom\nkind: Policy\n" + kMeta + "spec: {}\n").api_version, "custom");
  EXPECT_EQ(read_one("api_version: other\nstatus: [whatever]\nkind: Policy\n" + kMeta + "spec: {}\n").api_version,
            "velk/v1");
  // A local tag on a value the envelope reads is dropped.
  EXPECT_EQ(read_one("kind: !k Policy\n" + kMeta + "spec: {}\n").kind, spec::CardKind::Policy);
}

TEST(CardFileSpec, KeysToldApartOnlyByTheirTagsAreOneMemberOfTheSpec) {
  const ScratchDirectory dir;
  const auto description_of = [&](const std::string& spec) {
    const LoadedCard card = read_card_file(dir.write("card.yml", "kind: Service\n" + kMeta + spec), dir.path()).at(0);
    return card.spec.get<spec::ServiceSpec>().description;
  };
  // The spec's JSON value keeps the first key's place and the last key's value.
  EXPECT_EQ(description_of("spec: {!a description: one, description: two}\n"), std::optional<std::string>("two"));
  EXPECT_EQ(description_of("spec: {description: one, !b description: two, !c description: three}\n"),
            std::optional<std::string>("three"));
  EXPECT_EQ(description_of("spec: {description: one}\n"), std::optional<std::string>("one"));
}

TEST(CardFileArtifacts, EntriesAndTheirRules) {
  const std::string card = "kind: Policy\n" + kMeta + "spec: {}\n";
  const ScratchDirectory dir;
  const auto artifacts_of = [&](const std::string& list) {
    return read_card_file(dir.write("card.yml", card + "artifacts: " + list + "\n"), dir.path()).at(0).artifacts;
  };
  EXPECT_TRUE(artifacts_of("null").empty());
  EXPECT_TRUE(read_card_file(dir.write("card.yml", card), dir.path()).at(0).artifacts.empty());
  const std::vector<ArtifactManifestEntry> entries = artifacts_of(
      "[{relative_path: data/a.bin, sha256: x, size_bytes: 12, content_type: text/plain}, "
      "{relative_path: b.bin, size_bytes: null}]");
  EXPECT_EQ(entries, (std::vector<ArtifactManifestEntry>{{"data/a.bin", "x", 12u, "text/plain"},
                                                         {"b.bin", std::nullopt, std::nullopt, std::nullopt}}));
  expect_card_file_outcomes({
      {"negative size",
       card + "artifacts: [{relative_path: a, size_bytes: -1}]\n",
       {kSyntax + "artifacts[0].size_bytes: invalid value: integer `-1`, expected u64 at line 4 column 44"}},
      {"float size",
       card + "artifacts: [{relative_path: a, size_bytes: 1.5}]\n",
       {kSyntax + "artifacts[0].size_bytes: invalid type: floating point `1.5`, expected u64 at line 4 column 44"}},
      {"absolute path",
       card + "artifacts: [{relative_path: /data.bin}]\n",
       {kSyntax + "artifacts[0].relative_path: artifact path must be relative at line 4 column 29"}},
      {"null entry",
       card + "artifacts: [~]\n",
       {kSyntax + "artifacts: missing field `relative_path` at line 4 column 12"}},
      {"digest key",
       card + "artifacts: [{relative_path: a, digest: x}]\n",
       {kSyntax + "artifacts[0]: unknown field `digest`, expected one of `relative_path`, `sha256`, `size_bytes`, "
                  "`content_type` at line 4 column 13"}},
  });
}

TEST(CardFileMetadata, AnnotationsCountCharactersAndUnknownMembersAreDropped) {
  std::string two_byte_characters;
  for (int i = 0; i < 4096; ++i) two_byte_characters += "\xC3\xA9";
  const std::string fits =
      "kind: Policy\nmetadata:\n  name: rules\n  description: dropped\n  annotations:\n    note: \"" +
      two_byte_characters + "\"\nspec: {}\n";
  EXPECT_EQ(card_file_outcome(fits), Lines{"cards: 1"});
  const std::string over =
      "kind: Policy\nmetadata:\n  name: rules\n  annotations:\n    note: \"" + two_byte_characters + "x\"\nspec: {}\n";
  EXPECT_EQ(card_file_outcome(over),
            Lines{kEnvelope +
                  "metadata.annotations.note: annotation value must be at most 4096 characters at line 5 column 11"});
}

TEST(CardFileDocuments, EveryDocumentIsReadAndOneFailureDropsTheFile) {
  const std::string good = policy_card("rules");
  EXPECT_EQ(card_file_outcome(good + "---\n" + policy_card("other") + "---\n" + policy_card("third")),
            Lines{"cards: 3"});
  EXPECT_EQ(card_file_outcome(good + "---\nkind: Policy\n" + kMeta + "---\n" + good),
            Lines{kEnvelope + "Missing required field: spec"});
  // A final "---" opens one more, empty, document.
  EXPECT_EQ(card_file_outcome(good + "---\n"), Lines{kEnvelope + "Missing required field: kind"});
  // After a syntax error the text cannot be followed: the third document is
  // never read.
  EXPECT_EQ(card_file_outcome("kind: [\n---\nkind: Widget\n---\n" + good).size(), 1U);
  const Lines second_broken = card_file_outcome("kind: Widget\n---\nkind: [\n---\nkind: Nothing\n");
  ASSERT_EQ(second_broken.size(), 2U);
  EXPECT_EQ(second_broken[0].rfind(kEnvelope + "kind: unknown card kind: Widget", 0), 0U) << second_broken[0];
  EXPECT_EQ(second_broken[1].rfind(kSyntax, 0), 0U) << second_broken[1];
}

TEST(CardFileText, WhatIsNotARegularUtf8FileEndsTheFile) {
  expect_card_file_outcomes({
      {"not UTF-8", "kind: \xFF\n", {kSyntax + "invalid UTF-8: invalid utf-8 sequence of 1 bytes from index 6"}},
      {"cut UTF-8", "kind: \xC3", {kSyntax + "invalid UTF-8: incomplete utf-8 byte sequence from index 6"}},
  });
  const ScratchDirectory dir;
  dir.make_dir("folder.yml");
  try {
    read_card_file(dir.path() / "folder.yml", dir.path());
    ADD_FAILURE() << "a directory was read";
  } catch (const LoaderFailure& failure) {
    EXPECT_EQ(failure.diagnostics().at(0).message,
              "[VELK_LOADER_400_INVALID_ENVELOPE] loader entry is not a regular file");
  }
  // A FIFO is refused without waiting for a writer.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.yml").c_str(), 0600), 0);
  try {
    read_card_file(dir.path() / "pipe.yml", dir.path());
    ADD_FAILURE() << "a FIFO was read";
  } catch (const LoaderFailure& failure) {
    EXPECT_EQ(failure.diagnostics().at(0).message,
              "[VELK_LOADER_400_INVALID_ENVELOPE] loader entry is not a regular file");
  }
  const ScratchDirectory outside;
  stdfs::create_symlink(outside.write("card.yml", policy_card("rules")), dir.path() / "link.yml");
  try {
    read_card_file(dir.path() / "link.yml", dir.path());
    ADD_FAILURE() << "a card outside the workspace was read";
  } catch (const LoaderFailure& failure) {
    EXPECT_EQ(failure.diagnostics().at(0).code, "VELK_LOADER_400_PATH_ESCAPE");
  }
  stdfs::create_symlink(dir.write("inside/card.yml", policy_card("rules")), dir.path() / "inner.yml");
  EXPECT_EQ(read_card_file(dir.path() / "inner.yml", dir.path()).at(0).source_path, dir.path() / "inner.yml");
}

}  // namespace
}  // namespace velk::loader
