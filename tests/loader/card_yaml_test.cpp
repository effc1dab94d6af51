#include "loader/card_yaml.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "base/yaml/yaml_error.hpp"
#include "loader/card_file.hpp"
#include "loader/file_tags.hpp"
#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using testing::ScratchDirectory;

// What the document check says of the first document of a text: "ok" or the
// failure's whole text.
std::string document_check(const std::string& text) {
  yaml::DocumentStream stream(text);
  const yaml::Document document = *stream.next();
  try {
    check_card_document(document.root);
  } catch (const ReadError& failure) {
    return failure.what();
  }
  return document.failure ? std::string(document.failure->what()) : "ok";
}

TEST(CardDocumentRules, ScalarsTypeByYamlsRules) {
  const struct {
    std::string text;
    std::string outcome;
  } cases[] = {
      {"a: 18446744073709551615", "ok"},
      {"a: 18446744073709551616",
       "a: invalid type: integer `18446744073709551616` as u128, expected any YAML value at line 1 column 4"},
      {"a: -9223372036854775809",
       "a: invalid type: integer `-9223372036854775809` as i128, expected any YAML value at line 1 column 4"},
      {"a: [1, 340282366920938463463374607431768211456]", "ok"},  // beyond 128 bits: a float
      {"a: !!bool yes", "a: invalid value: string \"yes\", expected a boolean at line 1 column 4"},
      {"a: !!int '12'", "ok"},
      {"a: !!int x", "a: invalid value: string \"x\", expected an integer at line 1 column 4"},
      {"a: !!null ''", "a: invalid value: string \"\", expected null at line 1 column 4"},
      {"a: !!str 12", "ok"},
      {"a: !foo 12", "ok"},
      {"a: yes\nb: 007\nc: inf\nd: 1_000", "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(document_check(c.text), c.outcome) << c.text;
}

// Integers at the edge of 64 bits, in every base and sign, as values in
// mappings and sequences and as keys.
TEST(CardDocumentRules, IntegersBeyondSixtyFourBitsAreRefusedWhateverTheirLength) {
  const struct {
    std::string text;
    std::string outcome;
  } cases[] = {
      {"a: 999999999999999999", "ok"},
      {"a: -999999999999999999", "ok"},
      {"a: [+999999999999999999, 9223372036854775807, -9223372036854775808]", "ok"},
      {"a: 0xFFFFFFFFFFFFFFFF", "ok"},
      {"a: -0x7FFFFFFFFFFFFFFF", "ok"},
      {"a: 0o1777777777777777777777", "ok"},
      {"a: 0x0000000000000000000000000001", "ok"},
      {"a: 00000000000000000000000000001", "ok"},  // a leading zero: text
      {"a: '18446744073709551616'", "ok"},
      {"a: \"18446744073709551616\"", "ok"},
      {"a: !!str 18446744073709551616", "ok"},
      {"a: 0x10000000000000000",
       "a: invalid type: integer `18446744073709551616` as u128, expected any YAML value at line 1 column 4"},
      {"a: -0x8000000000000001",
       "a: invalid type: integer `-9223372036854775809` as i128, expected any YAML value at line 1 column 4"},
      {"a: 0o2000000000000000000000",
       "a: invalid type: integer `18446744073709551616` as u128, expected any YAML value at line 1 column 4"},
      {"a: [1, +18446744073709551616]",
       "a[1]: invalid type: integer `18446744073709551616` as u128, expected any YAML value at line 1 column 8"},
      {"a: !local 18446744073709551616",
       "a: invalid type: integer `18446744073709551616` as u128, expected any YAML value at line 1 column 4"},
      {"a: !!int 18446744073709551616",
       "a: invalid type: integer `18446744073709551616` as u128, expected any YAML value at line 1 column 4"},
      {"a: !!float x", "a: invalid value: string \"x\", expected a float at line 1 column 4"},
      {"18446744073709551616: a", "invalid type: integer `18446744073709551616` as u128, expected any YAML value"},
  };
  for (const auto& c : cases) EXPECT_EQ(document_check(c.text), c.outcome) << c.text;
}

TEST(CardDocumentRules, DuplicateKeysAtEveryLevelAtTheMappingsStart) {
  const struct {
    std::string text;
    std::string outcome;
  } cases[] = {
      {"name: a\nname: b", "duplicate entry with key \"name\""},
      {"spec:\n  x: {k: 1, k: 2}", "spec.x: duplicate entry with key \"k\" at line 2 column 6"},
      {"a: 1\n\"a\": 2", "duplicate entry with key \"a\""},
      {"1: a\n'1': b", "ok"},
      {"0x1F: a\n31: b", "duplicate entry with key 31"},
      {"-5: a\n-5: b", "duplicate entry with key -5"},
      {"1.5: a\n1.50: b", "duplicate entry with key 1.5"},
      {"true: a\nTrue: b", "duplicate entry with key `true`"},
      {"~: a\nnull: b", "duplicate entry with null key"},
      {"[a]: 1\n[a]: 2", "duplicate entry in YAML map"},
      {"!t a: 1\n!t a: 2", "duplicate entry in YAML map"},
      {"!t a: 1\na: 2", "ok"},
      {"!t a: 1\n!u a: 2", "ok"},
      {"\"q\\\"uote\": 1\n'q\"uote': 2", "duplicate entry with key \"q\\\"uote\""},
  };
  for (const auto& c : cases) EXPECT_EQ(document_check(c.text), c.outcome) << c.text;
}

TEST(CardDocumentRules, AHostileMappingIsCheckedInLinearTime) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "k" + std::to_string(i) + ": 1\n";
  EXPECT_EQ(document_check(text), "ok");
  EXPECT_EQ(document_check(text + "k17: 2\n"), "duplicate entry with key \"k17\"");
}

TEST(CardDocumentRules, NestingAndAliasesAreBounded) {
  const std::string deep_128 = std::string(128, '[') + std::string(128, ']');
  const std::string deep_129 = std::string(129, '[') + std::string(129, ']');
  EXPECT_EQ(document_check(deep_128), "ok");
  EXPECT_EQ(document_check(deep_129), "recursion limit exceeded at line 1 column 129");
  EXPECT_EQ(document_check("a: *nothing"), "unknown anchor at line 1 column 4");
  std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char level = 'b'; level <= 'j'; ++level) {
    const std::string previous(1, static_cast<char>(level - 1));
    bomb += std::string(1, level) + ": &" + std::string(1, level) + " [*" + previous + ", *" + previous + ", *" +
            previous + ", *" + previous + ", *" + previous + ", *" + previous + ", *" + previous + ", *" + previous +
            ", *" + previous + ", *" + previous + "]\n";
  }
  EXPECT_EQ(document_check(bomb), "repetition limit exceeded");
}

TEST(CardDocumentRules, ASyntaxErrorIsLocated) {
  const LoaderDiagnostic diagnostic =
      yaml_error_diagnostic(yaml::YamlError("did not find expected node content", yaml::Mark{2, 4}), "/w/card.yml");
  EXPECT_EQ(diagnostic.code, "VELK_LOADER_400_YAML_SYNTAX");
  EXPECT_EQ(diagnostic.location, (DiagnosticLocation{3, 5}));
  EXPECT_EQ(diagnostic.message, "[VELK_LOADER_400_YAML_SYNTAX] did not find expected node content at line 3 column 5");
  EXPECT_EQ(diagnostic.remediation, "Fix the YAML syntax error and retry.");
}

// A YAML text's first document after its !file tags were resolved, in a
// workspace holding `files`, as JSON; or the failure's code and message.
class FileTags : public ::testing::Test {
 protected:
  ScratchDirectory dir_;

  std::string resolved(const std::string& text) {
    const stdfs::path card = dir_.write("cards/card.yml", text);
    yaml::DocumentStream stream(text);
    yaml::Document document = *stream.next();
    try {
      resolve_file_tags(document.root, card, false, dir_.path());
    } catch (const LoaderFailure& failure) {
      const LoaderDiagnostic& diagnostic = failure.diagnostics().at(0);
      EXPECT_EQ(diagnostic.path, card);
      EXPECT_FALSE(diagnostic.location);
      return diagnostic.message;
    }
    return record::read_from_yaml<Json>(document, record::YamlScalars::TypedFirst).dump();
  }
};

TEST_F(FileTags, InlineBodiesTakeTheTextOfTheFileBesideTheCard) {
  dir_.write("cards/prompt.md", "  Be brief.\r\nThen stop.\n");
  EXPECT_EQ(resolved("spec:\n  prompt: {messages: [{content: !file prompt.md}]}\n"),
            R"({"spec":{"prompt":{"messages":[{"content":"  Be brief.\r\nThen stop.\n"}]}}})");
  EXPECT_EQ(resolved("prompt: {kind: Prompt, name: p, text: !file ./prompt.md}"),
            R"({"prompt":{"kind":"Prompt","name":"p","text":"  Be brief.\r\nThen stop.\n"}})");
  EXPECT_EQ(resolved("judge_ref: {text: !file prompt.md}"), R"({"judge_ref":{"text":"  Be brief.\r\nThen stop.\n"}})");
  // !!file is the core schema's tag of that name, not a local one.
  EXPECT_EQ(resolved("judge_ref: {text: !!file prompt.md}"), R"({"judge_ref":{"text":"prompt.md"}})");
  // With a tag directive, !!file is the local tag !file.
  EXPECT_EQ(resolved("%TAG !! !\n---\ninline: !!file prompt.md"), R"({"inline":"  Be brief.\r\nThen stop.\n"})");
  EXPECT_EQ(resolved("type: agent\ntarget: {text: !file prompt.md}"),
            R"({"type":"agent","target":{"text":"  Be brief.\r\nThen stop.\n"}})");
  EXPECT_EQ(resolved("INLINE: !file prompt.md"), R"({"INLINE":"  Be brief.\r\nThen stop.\n"})");
  EXPECT_EQ(resolved("a: [{Inline: [!file 'prompt.md']}]"), R"({"a":[{"Inline":["  Be brief.\r\nThen stop.\n"]}]})");
}

TEST_F(FileTags, OutsideAnInlineBodyTheTagIsRefused) {
  dir_.write("cards/prompt.md", "text");
  const std::string refused = "[VELK_LOADER_400_INVALID_ENVELOPE] !file is only legal inside an inline body";
  for (const std::string text : {
           "prompt: !file prompt.md",
           "metadata: {annotations: {note: !file prompt.md}}",
           "prompt: {kind: Prompt, name: p, version: '1.0.0', text: !file prompt.md}",
           "target: {text: !file prompt.md}",
           "type: tool\ntarget: {text: !file prompt.md}",
           "Prompt: {text: !file prompt.md}",
       }) {
    EXPECT_EQ(resolved(text), refused) << text;
  }
}

TEST_F(FileTags, TheTargetMustBeARelativeRegularUtf8FileInsideTheWorkspace) {
  dir_.write("cards/prompt.md", "text");
  dir_.write("other.md", "text");
  dir_.make_dir("cards/folder");
  dir_.write("cards/latin1.md", "caf\xE9");
  const ScratchDirectory outside;
  stdfs::create_symlink(outside.write("secret.md", "secret"), dir_.path() / "cards/link.md");
  const std::string escape = "[VELK_LOADER_400_PATH_ESCAPE] path reference escapes workspace";
  const struct {
    std::string target;
    std::string outcome;
  } cases[] = {
      {"../other.md", escape},
      {"sub/../prompt.md", escape},
      {(dir_.path() / "cards/prompt.md").string(), escape},
      {"link.md", escape},
      {"12", "[VELK_LOADER_400_INVALID_ENVELOPE] !file requires a UTF-8 path string"},
      {"[prompt.md]", "[VELK_LOADER_400_INVALID_ENVELOPE] !file requires a UTF-8 path string"},
      {"folder", "[VELK_LOADER_400_INVALID_ENVELOPE] !file target is not a regular file: folder"},
      {"missing.md", "[VELK_LOADER_400_IO] No such file or directory (os error 2)"},
      {"latin1.md", "[VELK_LOADER_400_IO] stream did not contain valid UTF-8"},
      {"'12'", "[VELK_LOADER_400_IO] No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolved("inline: !file " + c.target), c.outcome) << c.target;
}

TEST_F(FileTags, AnAgentCardReadsItsPromptFromAFile) {
  dir_.write("cards/hello.md", "Hello {{who}}\n");
  const std::string card =
      "kind: Agent\n"
      "metadata: {name: greeter, version: '1.0.0'}\n"
      "spec:\n"
      "  execution_route: {kind: native}\n"
      "  prompt:\n"
      "    provider: openai\n"
      "    model: gpt-4o\n"
      "    format: chat_completion\n"
      "    body:\n"
      "      messages:\n"
      "        - role: user\n"
      "          content: !file hello.md\n";
  const stdfs::path file = dir_.write("cards/agent.yml", card);
  const std::vector<LoadedCard> cards = read_card_file(file, dir_.path());
  ASSERT_EQ(cards.size(), 1U);
  const auto& agent = cards[0].spec.get<spec::AgentSpec>();
  const auto& prompt = std::get<spec::PromptSpec>(agent.prompt.form);
  EXPECT_EQ(prompt.variables, std::vector<std::string>{"who"});
}

}  // namespace
}  // namespace velk::loader
