// Prompt card files as people write them, in JSON and YAML: the members
// filled in, and every refusal with its code, message and details.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cards/prompt_card_file.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/identity/uuid_v7.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::cards {
namespace {

using velk::testing::VelkErrorOutcome;

constexpr std::string_view kAuthoredSpecJson =
    R"({"provider":"openai","model":"gpt-4o","messages":[{"role":"user","content":"Hi"}]})";
constexpr std::string_view kAuthoredSpecYaml =
    "spec:\n  provider: openai\n  model: gpt-4o\n  messages:\n    - role: user\n      content: Hi\n";

VelkErrorOutcome prompt_file_outcome(const std::filesystem::path& path) {
  return velk::testing::velk_error_outcome_of([&] { read_prompt_card_file(path); }, "read");
}

TEST(PromptCardFile, AuthoredFileTakesTheDefaults) {
  const velk::testing::ScratchDirectory directory;
  const auto json_file = directory.write("card.json", "{\"spec\":" + std::string(kAuthoredSpecJson) + "}\n\n");
  const auto yaml_file = directory.write("card.yaml", kAuthoredSpecYaml);
  const auto yml_file = directory.write("CARD.YML", kAuthoredSpecYaml);
  std::vector<std::string> uids;
  for (const auto& path : {json_file, json_file, yaml_file, yml_file}) {
    const Card card = read_prompt_card_file(path);
    EXPECT_EQ(card.api_version, "velk/v1");
    EXPECT_EQ(card.kind, spec::CardKind::Prompt);
    EXPECT_TRUE(card.spec.holds<spec::PromptSpec>());
    EXPECT_EQ(card.metadata.space.value().text(), "default");
    EXPECT_EQ(card.metadata.name.text(), "prompt");
    EXPECT_EQ(card.metadata.version, (VersionPin{VersionPin::Kind::Pin, "0.1.0"}));
    ASSERT_TRUE(card.metadata.uid.has_value()) << path;
    EXPECT_NO_THROW(spec::parse_uuid_v7(card.metadata.uid->text()));
    uids.push_back(card.metadata.uid->text());
  }
  std::sort(uids.begin(), uids.end());
  EXPECT_EQ(std::unique(uids.begin(), uids.end()), uids.end()) << "each load makes a new uid";
}

TEST(PromptCardFile, GivenMembersAreKept) {
  const velk::testing::ScratchDirectory directory;
  const Card card = read_prompt_card_file(directory.write(
      "given.yaml",
      "apiVersion: velk/v1\nkind: Policy\nmetadata:\n  name: churn\n  space: mlops\n  version: '1.2'\n  uid: ~\n"
      "spec: {description: house rules}\n"));
  // Any kind passes the file reader; the Prompt card checks come later.
  EXPECT_EQ(card.kind, spec::CardKind::Policy);
  EXPECT_EQ(card.metadata.name.text(), "churn");
  EXPECT_EQ(card.metadata.space.value().text(), "mlops");
  EXPECT_EQ(card.metadata.version, (VersionPin{VersionPin::Kind::Partial, "1.2"}));
  EXPECT_FALSE(card.metadata.uid.has_value()) << "a null uid stays null";
}

TEST(PromptCardFile, RepeatedMembersKeepTheirLastValue) {
  const velk::testing::ScratchDirectory directory;
  const std::string json = R"({"kind":"Data","metadata":{"name":"first","name":"second"},"kind":"Prompt","spec":)" +
                           std::string(kAuthoredSpecJson) + "}";
  const std::string yaml =
      "kind: Data\nmetadata: {name: first, name: second}\nkind: Prompt\n" + std::string(kAuthoredSpecYaml);
  for (const auto& path : {directory.write("twice.json", json), directory.write("twice.yml", yaml)}) {
    const Card card = read_prompt_card_file(path);
    EXPECT_EQ(card.kind, spec::CardKind::Prompt) << path;
    EXPECT_EQ(card.metadata.name.text(), "second") << path;
  }
}

TEST(PromptCardFile, Refusals) {
  const velk::testing::ScratchDirectory directory;
  const std::string spec_member = "\"spec\":" + std::string(kAuthoredSpecJson);
  struct Case {
    std::string name;
    std::optional<std::string> content;  // none: no file is written
    VelkErrorOutcome outcome;
  };
  const std::string missing = (directory.path() / "missing.json").string();
  const std::string folder = (directory.path() / "folder.yaml").string();
  directory.write("folder.yaml/inside", "");
  const std::vector<Case> cases = {
      // The extension is looked at before the file is opened.
      {"card.txt",
       std::nullopt,
       {"VELK_PROMPT_400_LOADER_BAD_EXTENSION", R"(prompt card loader extension is unsupported: Some("txt"))",
        Json{{"extension", "txt"}}}},
      {"card.TXT",
       std::nullopt,
       {"VELK_PROMPT_400_LOADER_BAD_EXTENSION", R"(prompt card loader extension is unsupported: Some("txt"))",
        Json{{"extension", "txt"}}}},
      {"card",
       "{}",
       {"VELK_PROMPT_400_LOADER_BAD_EXTENSION", "prompt card loader extension is unsupported: None",
        Json{{"extension", nullptr}}}},
      {".yaml",
       "{}",
       {"VELK_PROMPT_400_LOADER_BAD_EXTENSION", "prompt card loader extension is unsupported: None",
        Json{{"extension", nullptr}}}},
      {"card.",
       "{}",
       {"VELK_PROMPT_400_LOADER_BAD_EXTENSION", R"(prompt card loader extension is unsupported: Some(""))",
        Json{{"extension", ""}}}},
      {"missing.json",
       std::nullopt,
       {"VELK_PROMPT_500_LOADER_IO",
        "prompt card loader IO failure at " + missing + ": No such file or directory (os error 2)",
        Json{{"path", missing}, {"source", "No such file or directory (os error 2)"}}}},
      {"folder.yaml",
       std::nullopt,
       {"VELK_PROMPT_500_LOADER_IO", "prompt card loader IO failure at " + folder + ": Is a directory (os error 21)",
        Json{{"path", folder}, {"source", "Is a directory (os error 21)"}}}},
      // The text must be one JSON value or one YAML document.
      {"trailing.json",
       "{" + spec_member + "}\n}",
       {"VELK_SPEC_400_VALIDATION", "failed to parse prompt card JSON",
        Json{{"source", "trailing characters at line 2 column 1"}}}},
      {"empty.json",
       "",
       {"VELK_SPEC_400_VALIDATION", "failed to parse prompt card JSON",
        Json{{"source", "EOF while parsing a value at line 1 column 0"}}}},
      {"empty.yaml",
       "",
       {"VELK_SPEC_400_VALIDATION", "failed to parse prompt card YAML", Json{{"source", "EOF while parsing a value"}}}},
      {"two.yaml",
       "kind: Prompt\n---\nkind: Prompt\n",
       {"VELK_SPEC_400_VALIDATION", "failed to parse prompt card YAML",
        Json{{"source", "deserializing from YAML containing more than one document is not supported"}}}},
      {"broken.yml",
       "spec: [1,\n",
       {"VELK_SPEC_400_VALIDATION", "failed to parse prompt card YAML",
        Json{{"source", "did not find expected node content at line 2 column 1, while parsing a flow node"}}}},
      {"tagged.yaml",
       "spec: !inline {}\n",
       {"VELK_SPEC_400_VALIDATION", "failed to parse prompt card YAML",
        Json{{"source", "spec: invalid type: enum, expected any valid JSON value at line 1 column 7"}}}},
      // The document and its metadata must be objects.
      {"marker.yaml", "---\n", {"VELK_SPEC_400_VALIDATION", "prompt card authoring file must be an object", Json()}},
      {"list.json",
       "[" + std::string(kAuthoredSpecJson) + "]",
       {"VELK_SPEC_400_VALIDATION", "prompt card authoring file must be an object", Json()}},
      {"list.yaml",
       "- kind: Prompt\n",
       {"VELK_SPEC_400_VALIDATION", "prompt card authoring file must be an object", Json()}},
      {"metadata.yaml",
       "metadata: [name]\n" + std::string(kAuthoredSpecYaml),
       {"VELK_SPEC_400_VALIDATION", "prompt card metadata must be an object", Json()}},
      {"metadata.json",
       "{\"metadata\":null," + spec_member + "}",
       {"VELK_SPEC_400_VALIDATION", "prompt card metadata must be an object", Json()}},
      // The envelope reader's failures carry no place: the document is a JSON value by then.
      {"nospec.yaml",
       "kind: Prompt\n",
       {"VELK_SPEC_400_VALIDATION", "failed to parse local prompt card", Json{{"source", "missing field `spec`"}}}},
      {"api.json",
       "{\"apiVersion\":\"velk/v2\"," + spec_member + "}",
       {"VELK_SPEC_400_VALIDATION", "failed to parse local prompt card",
        Json{{"source", "expected apiVersion velk/v1, got velk/v2"}}}},
      {"apinull.json",
       "{\"apiVersion\":null," + spec_member + "}",
       {"VELK_SPEC_400_VALIDATION", "failed to parse local prompt card",
        Json{{"source", "invalid type: null, expected a string"}}}},
      {"kind.yaml",
       "kind: prompt\n" + std::string(kAuthoredSpecYaml),
       {"VELK_SPEC_400_VALIDATION", "failed to parse local prompt card",
        Json{{"source", "unknown card kind: prompt"}}}},
      {"name.json",
       "{\"metadata\":{\"name\":\"Churn\"}," + spec_member + "}",
       {"VELK_SPEC_400_VALIDATION", "failed to parse local prompt card",
        Json{{"source", "identifier must match [a-z][a-z0-9_-]{2,63}"}}}},
      // A YAML file is typed by YAML's rules before it is read: a plain 1.0 is a number.
      {"version.yaml",
       "metadata: {version: 1.0}\n" + std::string(kAuthoredSpecYaml),
       {"VELK_SPEC_400_VALIDATION", "failed to parse local prompt card",
        Json{{"source",
              "invalid type: floating point `1.0`, expected a semver triple pin (e.g. \"1.4.2\") or bare "
              "partial scope (e.g. \"1\", \"1.0\")"}}}},
      {"space.yaml", "metadata: {space: ~}\n" + std::string(kAuthoredSpecYaml), {"read", "", Json()}},
      {"spec.json",
       R"({"spec":{"provider":"openai"}})",
       {"VELK_SPEC_400_VALIDATION", "failed to parse local prompt card", Json{{"source", "missing field `model`"}}}},
      {"external.json",
       R"({"kind":"External","spec":{}})",
       {"VELK_SPEC_400_VALIDATION", "failed to parse local prompt card",
        Json{{"source", "External is a forward-compatibility variant; use a named card kind"}}}},
  };
  for (const Case& c : cases) {
    if (c.content) directory.write(c.name, *c.content);
    EXPECT_EQ(prompt_file_outcome(directory.path() / c.name), c.outcome) << c.name;
  }
}

}  // namespace
}  // namespace velk::cards
