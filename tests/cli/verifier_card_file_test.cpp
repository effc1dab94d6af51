// The eval command's card file: the extension picks the reader, and a
// refusal is reported with the reader's label, the path and its text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/verifier_card_file.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kPolicyJson = R"({"kind":"Policy","metadata":{"name":"rules"},"spec":{}})";

// "read", or the kind and text of the refusal.
std::string verifier_file_outcome(const std::string& path, std::string_view text) {
  try {
    read_verifier_card_file(path, text);
    return "read";
  } catch (const VerifierCardFileError& error) {
    const char* kind = error.kind() == VerifierCardFileError::Kind::Parse ? "parse: " : "extension: ";
    return kind + std::string(error.what());
  }
}

TEST(VerifierCardFile, ExtensionPicksTheReader) {
  struct Case {
    std::string path;
    std::string text;
    std::string outcome;
  };
  const std::string yaml_card = "kind: Policy\nmetadata: {name: rules}\nspec: {}\n";
  const std::vector<Case> cases = {
      {"cards/rules.json", std::string(kPolicyJson), "read"},
      {"rules.yaml", yaml_card, "read"},
      {"rules.yml", std::string(kPolicyJson), "read"},
      // Compared exactly, case included.
      {"rules.JSON", std::string(kPolicyJson), "extension: verifier card file extension is not supported: rules.JSON"},
      {"rules.txt", yaml_card, "extension: verifier card file extension is not supported: rules.txt"},
      {"cards/.yaml", yaml_card, "extension: verifier card file extension is not supported: cards/.yaml"},
      {"rules", yaml_card, "extension: verifier card file extension is not supported: rules"},
      {"odd\xff.yml", yaml_card, "read"},
      {"odd\xff.txt", yaml_card, "extension: verifier card file extension is not supported: odd\xef\xbf\xbd.txt"},
      // YAML is no JSON.
      {"rules.json", yaml_card,
       "parse: eval-backed Verifier card JSON parse failed for rules.json: expected value at "
       "line 1 column 1"},
      {"rules.json", R"({"apiVersion":"v2","kind":"Policy","metadata":{"name":"rules"},"spec":{}})",
       "parse: eval-backed Verifier card JSON parse failed for rules.json: expected apiVersion velk/v1, got v2"},
      {"rules.json", R"({"kind":"verifier"})",
       "parse: eval-backed Verifier card JSON parse failed for rules.json: unknown card kind: verifier at line 1 "
       "column 18"},
      {"rules.json", std::string(kPolicyJson) + " {}",
       "parse: eval-backed Verifier card JSON parse failed for rules.json: trailing characters at line 1 column 57"},
      {"rules.yaml", yaml_card + "---\n" + yaml_card,
       "parse: eval-backed Verifier card YAML parse failed for rules.yaml: deserializing from YAML containing more "
       "than one document is not supported"},
      {"rules.yml", "kind: Policy\nmetadata: {name: Rules}\nspec: {}\n",
       "parse: eval-backed Verifier card YAML parse failed for rules.yml: metadata.name: identifier must match "
       "[a-z][a-z0-9_-]{2,63} at line 2 column 18"},
      {"rules.yml", "", "parse: eval-backed Verifier card YAML parse failed for rules.yml: EOF while parsing a value"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verifier_file_outcome(c.path, c.text), c.outcome) << c.path << "\n" << c.text;
  }
}

TEST(VerifierCardFile, TheCardIsReadWhole) {
  const cards::Card card = read_verifier_card_file(
      "rules.yaml", "kind: Policy\nmetadata: {name: rules, version: 1.0.0, space: team}\nspec: {description: d}\n");
  EXPECT_EQ(card.kind, spec::CardKind::Policy);
  EXPECT_EQ(card.metadata.space->text(), "team");
  EXPECT_EQ(card.spec.get<spec::PolicySpec>().description, "d");
}

}  // namespace
}  // namespace velk::cli
