#include "base/yaml/emitter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "support/oracle.hpp"
#include "support/single_document.hpp"

namespace velk::yaml {
namespace {

std::string emit_json(const Json& value) {
  Emitter emitter;
  emitter.write_json(value);
  return emitter.finish();
}

// The line written for the text under the key v.
std::string emit_text_member(const std::string& text) {
  Emitter emitter;
  emitter.begin_mapping();
  emitter.write_text("v");
  emitter.write_text(text);
  emitter.end_mapping();
  return emitter.finish();
}

TEST(EmitterTest, WritesACardDocumentInBlockLayout) {
  Emitter e;
  e.begin_mapping();
  e.write_text("apiVersion");
  e.write_text("velk/v1");
  e.write_text("kind");
  e.write_text("Prompt");
  e.write_text("metadata");
  e.begin_mapping();
  e.write_text("name");
  e.write_text("summarizer");
  e.write_text("version");
  e.write_text("1.2.0");
  e.write_text("bump");
  e.begin_mapping("!pre");
  e.write_text("identifier");
  e.write_text("rc.1");
  e.end_mapping();
  e.write_text("labels");
  e.begin_mapping();
  e.write_text("app");
  e.write_text("1.5");
  e.write_text("zone");
  e.write_text("true");
  e.end_mapping();
  e.end_mapping();
  e.write_text("spec");
  e.begin_mapping();
  e.write_text("description");
  e.write_text("first line\nsecond line\n");
  e.write_text("threshold");
  e.write_float(0.5);
  e.write_text("big");
  e.write_float(1e16);
  e.write_text("small");
  e.write_float(1.5e-7);
  e.write_text("count");
  e.write_unsigned(3);
  e.write_text("offset");
  e.write_integer(-4);
  e.write_text("flags");
  e.begin_sequence();
  e.write_boolean(true);
  e.write_null();
  e.end_sequence();
  e.write_text("tools");
  e.begin_sequence();
  e.end_sequence();
  e.write_text("items");
  e.begin_sequence();
  e.begin_mapping();
  e.write_text("name");
  e.write_text("x");
  e.write_text("weight");
  e.write_float(1.0);
  e.end_mapping();
  e.begin_mapping();
  e.write_text("name");
  e.write_text("0123");
  e.end_mapping();
  e.end_sequence();
  e.end_mapping();
  e.write_text("relationships");
  e.begin_mapping();
  e.end_mapping();
  e.end_mapping();

  EXPECT_EQ(e.finish(),
            "apiVersion: velk/v1\n"
            "kind: Prompt\n"
            "metadata:\n"
            "  name: summarizer\n"
            "  version: 1.2.0\n"
            "  bump: !pre\n"
            "    identifier: rc.1\n"
            "  labels:\n"
            "    app: '1.5'\n"
            "    zone: 'true'\n"
            "spec:\n"
            "  description: |\n"
            "    first line\n"
            "    second line\n"
            "  threshold: 0.5\n"
            "  big: 1e16\n"
            "  small: 1.5e-7\n"
            "  count: 3\n"
            "  offset: -4\n"
            "  flags:\n"
            "  - true\n"
            "  - null\n"
            "  tools: []\n"
            "  items:\n"
            "  - name: x\n"
            "    weight: 1.0\n"
            "  - name: '0123'\n"
            "relationships: {}\n");
}

TEST(EmitterTest, QuotesTextsThatWouldReadAsSomethingElse) {
  struct Case {
    std::string text;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"", "''"},
      {"~", "'~'"},
      {"null", "'null'"},
      {"NULL", "'NULL'"},
      {"true", "'true'"},
      {"FALSE", "'FALSE'"},
      {"12", "'12'"},
      {"-3", "'-3'"},
      {"+7", "'+7'"},
      {"0x1F", "'0x1F'"},
      {"0o17", "'0o17'"},
      {"0b1", "'0b1'"},
      {"18446744073709551616", "'18446744073709551616'"},
      {"1.5", "'1.5'"},
      {"1e3", "'1e3'"},
      {"1e400", "'1e400'"},
      {".inf", "'.inf'"},
      {"-.Inf", "'-.Inf'"},
      {".NaN", "'.NaN'"},
      {"0123", "'0123'"},
      {"+00", "'+00'"},
      // YAML 1.1's boolean words, in any case.
      {"yes", "'yes'"},
      {"No", "'No'"},
      {"ON", "'ON'"},
      {"oFf", "'oFf'"},
      {"y", "'y'"},
      {"N", "'N'"},
      // What YAML 1.1 readers take for numbers, dates and special keys.
      {"1_000", "'1_000'"},
      {"-1:30", "'-1:30'"},
      {"2024-01-02", "'2024-01-02'"},
      {"2024-1-2", "'2024-1-2'"},
      {"=", "'='"},
      {"<<", "'<<'"},
      // Texts that read back as texts stay plain.
      {"12:60", "12:60"},
      {"a_1", "a_1"},
      {"2024-01", "2024-01"},
      // Timestamps stay plain, as the card document writes them.
      {"2024-01-02T03:04:05Z", "2024-01-02T03:04:05Z"},
      {"yess", "yess"},
      {"onto", "onto"},
      {"inf", "inf"},
      {"1.2.3", "1.2.3"},
      {"0x", "0x"},
      {"hello world", "hello world"},
      {"café ✓", "café ✓"},
      // The emitter's own rules quote the rest.
      {"a: b", "'a: b'"},
      {"# note", "'# note'"},
      {" lead", "' lead'"},
      {"- x", "'- x'"},
      {"it's: x", "'it''s: x'"},
      {"bell\x07", "\"bell\\a\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(emit_text_member(c.text), "v: " + c.written + "\n") << "text `" << c.text << "`";
  }
}

TEST(EmitterTest, WritesTextsWithLineBreaksAsLiteralBlocks) {
  EXPECT_EQ(emit_text_member("one\ntwo\n"), "v: |\n  one\n  two\n");
  EXPECT_EQ(emit_text_member("one\ntwo"), "v: |-\n  one\n  two\n");
  EXPECT_EQ(emit_text_member(" indented\ntwo"), "v: |2-\n   indented\n  two\n");
}

TEST(EmitterTest, NeverFoldsLongLines) {
  const std::string words = "word " + std::string(200, 'x') + " and more words after it";
  EXPECT_EQ(emit_text_member(words), "v: " + words + "\n");
  EXPECT_EQ(emit_text_member("a: " + words), "v: 'a: " + words + "'\n");
}

TEST(EmitterTest, WritesNumbersBooleansAndNull) {
  const Json value = {
      {"whole", 1.0},
      {"half", 0.5},
      {"tiny", 0.00001},
      {"smaller", 1e-6},
      {"big", 1e16},
      {"nan", std::numeric_limits<double>::quiet_NaN()},
      {"inf", std::numeric_limits<double>::infinity()},
      {"minus_inf", -std::numeric_limits<double>::infinity()},
      {"max", std::numeric_limits<std::uint64_t>::max()},
      {"min", std::numeric_limits<std::int64_t>::min()},
      {"yes", true},
      {"no", false},
      {"nothing", nullptr},
  };
  EXPECT_EQ(emit_json(value),
            "whole: 1.0\n"
            "half: 0.5\n"
            "tiny: 0.00001\n"
            "smaller: 1e-6\n"
            "big: 1e16\n"
            "nan: .nan\n"
            "inf: .inf\n"
            "minus_inf: -.inf\n"
            "max: 18446744073709551615\n"
            "min: -9223372036854775808\n"
            "'yes': true\n"
            "'no': false\n"
            "nothing: null\n");
}

TEST(EmitterTest, KeepsTheMemberOrderOfJsonObjects) {
  const Json value = Json::parse(R"({"zeta": {"b": [1, [2, 3], {}], "a": []}, "alpha": "x"})");
  EXPECT_EQ(emit_json(value),
            "zeta:\n"
            "  b:\n"
            "  - 1\n"
            "  - - 2\n"
            "    - 3\n"
            "  - {}\n"
            "  a: []\n"
            "alpha: x\n");
}

const std::vector<std::string>& tricky_texts() {
  static const std::vector<std::string> texts = {
      "",
      " leading",
      "trailing ",
      "a: b",
      "#x",
      "x #y",
      "yes",
      "no",
      "1e3",
      "0123",
      "null",
      "~",
      "true",
      "0x1F",
      ".inf",
      "multi\nline",
      "multi\nline\n",
      "two breaks\n\n",
      "\n",
      "\n\nx",
      "  indented\nblock",
      "tab\tchar",
      "quote ' and \"",
      "unicode ✓ naïve 日本 😀",
      "- dash",
      "? q",
      "[flow]",
      "{flow}",
      "*star",
      "&amp",
      "!bang",
      "%pct",
      "@at",
      "`tick",
      "back\\slash",
      "\x01 control",
      "crlf\r\nline",
      "carriage\rreturn",
      "-",
      ":",
      "---",
      "...",
      "'",
      "\"",
      "nul\0byte",
      std::string(300, 'w') + " " + std::string(300, 'x'),
  };
  return texts;
}

TEST(EmitterTest, TextsReadBackUnchanged) {
  for (const std::string& text : tricky_texts()) {
    Json value = Json::object();
    value["k"] = text;
    value[text] = "as key";
    value["list"] = Json::array({text});
    const std::string written = emit_json(value);
    Json read_back;
    try {
      read_back =
          record::read_from_yaml<Json>(velk::testing::read_single_document(written), record::YamlScalars::AsWritten);
    } catch (const ReadError& error) {
      ADD_FAILURE() << "text `" << text << "` wrote\n" << written << "which fails: " << error.what();
      continue;
    }
    EXPECT_EQ(read_back, value) << "text `" << text << "` wrote\n" << written;
  }
}

TEST(EmitterTest, RefusesTextsThatAreNotUtf8) {
  Emitter emitter;
  emitter.begin_sequence();
  EXPECT_THROW(emitter.write_text("bad \xff byte"), EmitError);
  EXPECT_THROW(emitter.write_text("after a failure"), EmitError);
}

// Python's YAML library, in its pure-Python reader, reads our documents as
// an independent peer. It follows YAML 1.1: the yes/no words are quoted for
// it, and the values avoid floats written without a point (1e16), which it
// reads as texts.
TEST(EmitterTest, PythonYamlReadsTheSameValues) {
  if (std::system("python3 -c 'import yaml' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3 with the yaml module is not available";
  }
  const Json value = Json::parse(R"({
    "apiVersion": "velk/v1",
    "metadata": {"name": "n", "labels": {"a": "true", "b": "12", "c": "", "d": "0123",
                 "e": "1.5", "f": "null", "g": "~", "h": "0o17", "i": "1e3",
                 "j": "yes", "k": "Off", "l": "n", "m": "1_000", "o": "1:30", "p": "2024-01-02",
                 "q": "2024-1-2", "r": "=", "s": "<<", "t": "1_000.5", "u": "12:60", "w": "-1:30.5"}},
    "spec": {"text": "line one\nline two\n", "colon": "a: b", "hash": "# x",
             "unicode": "naïve ✓ 日本", "numbers": [1, -2, 0.5, 1234.5, 1.0],
             "flags": [true, false, null], "empty": {}, "none": [],
             "nested": [{"k": "v"}, ["x", "y"]]}
  })");
  const std::string script = R"(import json, sys, yaml
for line in open(sys.argv[1], encoding="utf-8"):
    document = yaml.load(json.loads(line), Loader=yaml.SafeLoader)
    print(json.dumps(document, ensure_ascii=False))
)";
  const auto lines = velk::testing::run_python(script, {emit_json(value)});
  ASSERT_EQ(lines.size(), 1u);
  const Json read_by_python = Json::parse(lines[0]);
  EXPECT_EQ(read_by_python, value) << read_by_python.dump();
}

}  // namespace
}  // namespace velk::yaml
