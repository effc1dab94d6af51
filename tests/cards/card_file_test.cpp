// Model and data card files: a directory's card.json or a file of any name,
// always read as YAML; failures name the file read.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "cards/card_file.hpp"
#include "spec/error/velk_error.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::cards {
namespace {

using velk::testing::VelkErrorOutcome;

constexpr std::string_view kPolicyCardJson =
    R"({"apiVersion":"velk/v1","kind":"Policy","metadata":{"name":"rules","version":"1.0.0","bump":"minor"},)"
    R"("spec":{"description":"house rules"}})";
constexpr std::string_view kPolicyCardYaml =
    "apiVersion: velk/v1\nkind: Policy\nmetadata:\n  name: rules\n  version: 1.0.0\n  bump: minor\n"
    "spec:\n  description: house rules\n";

VelkErrorOutcome card_file_outcome(const std::filesystem::path& path) {
  return velk::testing::velk_error_outcome_of([&] { read_card_file(path); }, "read");
}

TEST(CardFile, DirectoryStandsForItsCardJsonAndAnyNameReadsAsYaml) {
  const velk::testing::ScratchDirectory directory;
  directory.write("saved/card.json", kPolicyCardJson);
  const std::vector<std::filesystem::path> paths = {
      directory.path() / "saved", directory.path() / "saved/card.json", directory.write("policy.yaml", kPolicyCardYaml),
      directory.write("policy.txt", kPolicyCardYaml), directory.write("policy", kPolicyCardJson)};
  for (const auto& path : paths) {
    const Card card = read_card_file(path);
    EXPECT_EQ(card.kind, spec::CardKind::Policy) << path;
    EXPECT_EQ(card.metadata.name.text(), "rules") << path;
    EXPECT_EQ(card.metadata.bump, VersionBump{MinorBump{}}) << path;
    ASSERT_TRUE(card.spec.holds<spec::PolicySpec>()) << path;
    EXPECT_EQ(card.spec.get<spec::PolicySpec>().description, "house rules") << path;
  }
}

TEST(CardFile, Refusals) {
  const velk::testing::ScratchDirectory directory;
  const std::string root = directory.path().string();
  directory.write("empty/.keep", "");
  // Bytes of a name that are not UTF-8 are shown as U+FFFD.
  const std::string odd_name = "odd\xff.json";
  struct Case {
    std::filesystem::path path;
    std::string content;  // written unless empty
    VelkErrorOutcome outcome;
  };
  const auto unreadable = [](const std::string& shown, const std::string& reason) {
    return VelkErrorOutcome{"VELK_LOADER_400_IO", "failed to read Card file " + shown + ": " + reason,
                            Json{{"path", shown}}};
  };
  const auto invalid = [](const std::string& shown, const std::string& reason) {
    return VelkErrorOutcome{"VELK_LOADER_400_INVALID_ENVELOPE", shown + " is not a Card envelope: " + reason,
                            Json{{"path", shown}}};
  };
  const std::vector<Case> cases = {
      {"empty", "", unreadable(root + "/empty/card.json", "No such file or directory (os error 2)")},
      {odd_name, "", unreadable(root + "/odd\xef\xbf\xbd.json", "No such file or directory (os error 2)")},
      {"latin1.json", "kind: Policy\nspec: {description: caf\xe9}\n",
       unreadable(root + "/latin1.json", "invalid utf-8 sequence of 1 bytes from index 36")},
      {"blank.json", "\n", invalid(root + "/blank.json", "EOF while parsing a value")},
      {"marker.yaml", "---\n", invalid(root + "/marker.yaml", "missing field `kind` at line 2 column 1")},
      {"two.yaml", std::string(kPolicyCardYaml) + "---\n" + std::string(kPolicyCardYaml),
       invalid(root + "/two.yaml", "deserializing from YAML containing more than one document is not supported")},
      {"api.json", R"({"apiVersion":"velk/v2","kind":"Policy","metadata":{"name":"rules"},"spec":{}})",
       invalid(root + "/api.json", "expected apiVersion velk/v1, got velk/v2")},
      {"kind.yaml", "kind: policy\n",
       invalid(root + "/kind.yaml", "kind: unknown card kind: policy at line 1 column 7")},
      {"name.yaml", "kind: Policy\nspec: {}\nmetadata:\n  name: Rules\n",
       invalid(root + "/name.yaml", "metadata.name: identifier must match [a-z][a-z0-9_-]{2,63} at line 4 column 9")},
      // The card document writes a bump with members as a one-member object,
      // which a YAML reader takes for an untagged mapping.
      {"bump.json", R"({"kind":"Policy","metadata":{"name":"rules","bump":{"pre":{"identifier":"rc.1"}}},"spec":{}})",
       invalid(root + "/bump.json",
               "metadata.bump: invalid type: map, expected a YAML tag starting with '!' at line 1 column 52")},
      {"spec.yaml", "kind: Policy\nmetadata: {name: rules}\nspec: {description: 1.5}\n",
       invalid(root + "/spec.yaml", "invalid type: floating point `1.5`, expected a string")},
  };
  for (const Case& c : cases) {
    if (!c.content.empty()) directory.write(c.path, c.content);
    EXPECT_EQ(card_file_outcome(directory.path() / c.path), c.outcome) << c.path;
  }
}

}  // namespace
}  // namespace velk::cards
