#include "base/yaml/document_stream.hpp"

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/record/yaml_source.hpp"
#include "support/single_document.hpp"

namespace velk::yaml {
namespace {

// The CPU time this thread has used: what a bound on the work of a read
// measures, whatever else shares the machine's cores (the sanitized suites
// run side by side, more of them than cores).
std::chrono::nanoseconds thread_cpu_time() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// A document as the JSON value it holds.
Json to_json(const Document& document) {
  return record::read_from_yaml<Json>(document, record::YamlScalars::AsWritten);
}

// Each document of a text as one line: its JSON form, or "failure: " and
// the failure's whole text.
std::vector<std::string> summarize(const std::string& text) {
  std::vector<std::string> lines;
  DocumentStream stream(text);
  while (auto document = stream.next()) {
    try {
      lines.push_back(to_json(*document).dump());
    } catch (const ReadError& error) {
      lines.push_back(std::string("failure: ") + error.what());
    }
  }
  return lines;
}

Document only_document(const std::string& text) {
  DocumentStream stream(text);
  auto document = stream.next();
  EXPECT_TRUE(document.has_value());
  EXPECT_FALSE(stream.next().has_value()) << text;
  return std::move(*document);
}

std::string nested_sequences(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(DocumentStreamTest, KeepsOrderStylesTagsAndMarks) {
  const std::string text =
      "zeta: 1\n"
      "alpha: [x, 'y']\n"
      "prompt: !file a.md\n"
      "bump: !pre {identifier: rc.1}\n"
      "count: !!int \"12\"\n";
  const Node root = only_document(text).root;
  ASSERT_TRUE(root.is_mapping());
  ASSERT_EQ(root.entries.size(), 5u);
  EXPECT_EQ(root.entries[0].key.text, "zeta");
  EXPECT_EQ(root.entries[1].key.text, "alpha");

  const Node& alpha = root.entries[1].value;
  ASSERT_TRUE(alpha.is_sequence());
  EXPECT_EQ(alpha.mark, (Mark{1, 7}));
  EXPECT_EQ(alpha.items[0].style, ScalarStyle::kPlain);
  EXPECT_EQ(alpha.items[1].style, ScalarStyle::kSingleQuoted);
  EXPECT_EQ(alpha.items[1].text, "y");
  EXPECT_EQ(alpha.items[1].mark, (Mark{1, 11}));

  const Node& prompt = root.entries[2].value;
  EXPECT_EQ(prompt.tag, "!file");
  EXPECT_TRUE(prompt.has_local_tag());
  EXPECT_EQ(prompt.text, "a.md");
  const Node& bump = root.entries[3].value;
  EXPECT_EQ(bump.tag, "!pre");
  ASSERT_TRUE(bump.is_mapping());
  EXPECT_EQ(bump.entries[0].value.text, "rc.1");
  const Node& count = root.entries[4].value;
  EXPECT_EQ(count.tag, "tag:yaml.org,2002:int");
  EXPECT_FALSE(count.has_local_tag());
  EXPECT_EQ(count.style, ScalarStyle::kDoubleQuoted);
}

TEST(DocumentStreamTest, TagDirectivesApplyBeforeTheLocalTest) {
  const Node root = only_document("%TAG ! tag:example.com,2000:\n--- !foo x\n").root;
  EXPECT_EQ(root.tag, "tag:example.com,2000:foo");
  EXPECT_FALSE(root.has_local_tag());
  EXPECT_EQ(only_document("! x").root.tag, "!");
}

TEST(DocumentStreamTest, AliasesAreCopiesOfTheirAnchors) {
  const Document document = only_document(
      "base: &b {x: 1, list: [a, b]}\n"
      "copy: *b\n"
      "name: &n hello\n"
      "again: *n\n"
      "base2: &b 2\n"
      "latest: *b\n");
  EXPECT_EQ(to_json(document), Json::parse(R"({"base":{"x":1,"list":["a","b"]},"copy":{"x":1,"list":["a","b"]},)"
                                           R"("name":"hello","again":"hello","base2":2,"latest":2})"));
  // A copy keeps the marks of the anchored node.
  EXPECT_EQ(document.root.entries[1].value.mark, (Mark{0, 6}));
}

TEST(DocumentStreamTest, SplitsTheStreamIntoDocuments) {
  struct Case {
    std::string text;
    std::vector<std::string> documents;
  };
  const std::vector<Case> cases = {
      {"", {"null"}},
      {"# only a comment\n\n", {"null"}},
      {"a: 1\n---\n", {R"({"a":1})", "null"}},
      {"---\n---\n", {"null", "null"}},
      {"a: 1\n---\nb: 2\n...\n---\nc: 3\n", {R"({"a":1})", R"({"b":2})", R"({"c":3})"}},
      {"%YAML 1.2\n---\n[1, 2]\n", {"[1,2]"}},
      // A syntax error ends the stream: the third document is never read.
      {"a: 1\n---\nb: [\n---\nc: 3\n",
       {R"({"a":1})", "failure: did not find expected node content at line 4 column 1, while parsing a flow node"}},
      // An undefined anchor fails its own document only.
      {"a: *nope\nb: 1\n---\nc: 3\n", {"failure: unknown anchor at line 1 column 4", R"({"c":3})"}},
      {"a: [" + nested_sequences(128) + "]\n---\nok\n",
       {"failure: recursion limit exceeded at line 1 column 131", R"("ok")"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(summarize(c.text), c.documents) << c.text;
  }
}

TEST(DocumentStreamTest, EmptyStreamIsOneEmptyDocument) {
  const Document empty = only_document("");
  EXPECT_TRUE(empty.from_empty_stream);
  EXPECT_TRUE(empty.root.is_scalar());
  EXPECT_EQ(empty.root.text, "");
  EXPECT_EQ(empty.root.style, ScalarStyle::kPlain);

  const Document explicit_empty = only_document("---\n");
  EXPECT_FALSE(explicit_empty.from_empty_stream);
  EXPECT_EQ(explicit_empty.root.text, "");
}

TEST(DocumentStreamTest, SyntaxErrorsCarryTheParserTextAndPlace) {
  struct Case {
    std::string text;
    std::string what;
    std::optional<TextPosition> position;
  };
  const std::vector<Case> cases = {
      {"a: b: c", "mapping values are not allowed in this context at line 1 column 5", TextPosition{1, 5}},
      {"key: \"unterminated\n",
       "found unexpected end of stream at line 2 column 1, "
       "while scanning a quoted scalar at line 1 column 6",
       TextPosition{2, 1}},
      {"- [a\n- b",
       "did not find expected ',' or ']' at line 3 column 1, "
       "while parsing a flow sequence at line 1 column 3",
       TextPosition{3, 1}},
      {"a: \x01", "control characters are not allowed at position 3", TextPosition{1, 1}},
  };
  for (const Case& c : cases) {
    const Document document = only_document(c.text);
    ASSERT_TRUE(document.failure.has_value()) << c.text;
    EXPECT_STREQ(document.failure->what(), c.what.c_str());
    EXPECT_EQ(document.failure->position(), c.position) << c.text;
  }
}

TEST(DocumentStreamTest, DocumentCutShortKeepsWhatWasReadBeforeTheFailure) {
  const Document document = only_document("a: 1\nb: [x, 'y'\n");
  ASSERT_TRUE(document.failure.has_value());
  const Node& root = document.root;
  ASSERT_TRUE(root.is_mapping());
  ASSERT_EQ(root.entries.size(), 2u);
  EXPECT_EQ(root.entries[0].value.text, "1");
  ASSERT_TRUE(root.entries[1].value.is_sequence());
  ASSERT_EQ(root.entries[1].value.items.size(), 2u);
  EXPECT_EQ(root.entries[1].value.items[1].style, ScalarStyle::kSingleQuoted);
  // What the failure left unfinished is marked; what was finished is not.
  EXPECT_TRUE(root.cut);
  EXPECT_TRUE(root.entries[1].value.cut);
  EXPECT_FALSE(root.entries[0].value.cut);
  EXPECT_FALSE(root.entries[1].value.items[1].cut);

  // A key whose value was never read, and a document never begun.
  const Document dangling = only_document("a: 1\nb: *missing\n");
  ASSERT_EQ(dangling.root.entries.size(), 2u);
  EXPECT_TRUE(dangling.root.entries[1].value.cut);
  EXPECT_FALSE(dangling.root.entries[1].key.cut);
  EXPECT_TRUE(only_document("*missing\n").root.cut);
  EXPECT_FALSE(only_document("").root.cut);
  // A limit met while building leaves the nodes it was building cut.
  const Document too_deep = only_document("a: [x, " + nested_sequences(200) + "]\n");
  EXPECT_TRUE(too_deep.root.cut);
  EXPECT_TRUE(too_deep.root.entries[0].value.cut);
  EXPECT_FALSE(too_deep.root.entries[0].value.items[0].cut);
}

// A line of a text read with `first_line` lines before it; the lines of
// nodes never begun (0) stay as they are.
std::size_t line_from(std::size_t line, std::size_t first_line) { return line < first_line ? line : line - first_line; }

// A node and all below it, marks and cuts included.
void describe_node(const Node& node, std::size_t first_line, std::string& out) {
  out += std::to_string(static_cast<int>(node.kind)) + node.tag + "@" +
         std::to_string(line_from(node.mark.line, first_line)) + ":" + std::to_string(node.mark.column) +
         (node.cut ? "~" : "") + "'" + node.text + "'" + std::to_string(static_cast<int>(node.style)) + "(";
  for (const Node& item : node.items) describe_node(item, first_line, out);
  for (const MappingEntry& entry : node.entries) {
    describe_node(entry.key, first_line, out);
    out += "=";
    describe_node(entry.value, first_line, out);
  }
  out += ")";
}

// Every document of a text, with its failure's text and place.
std::vector<std::string> describe_stream(const std::string& text, std::size_t first_line) {
  std::vector<std::string> documents;
  DocumentStream stream(text);
  while (auto document = stream.next()) {
    std::string out = document->from_empty_stream ? "empty " : "";
    describe_node(document->root, first_line, out);
    if (document->failure) {
      out += " failure: " + document->failure->message();
      if (const auto position = document->failure->position()) {
        out += " at " + std::to_string(line_from(position->line, first_line)) + ":" + std::to_string(position->column);
      }
    }
    documents.push_back(out);
  }
  return documents;
}

TEST(DocumentStreamTest, TextsWithoutAliasesBuildAsTextsThatMayHoldThem) {
  // A text without '*' is built as its events come; with one, from its
  // recorded events. A leading comment holding '*' moves it to the other
  // way, one line down.
  const std::vector<std::string> texts = {
      "a: 1\nb: [x, 'y']\nc: !t {d: !!str e, f: |\n  g\n}\n",
      "",
      "# only a comment\n",
      "a: 1\nb: [x, 'y'\n",
      "a: 1\nb:\n  - x\n  - {c: d, e: [f, \n",
      "? [a, b\n",
      "? {a: b}\n",
      "{[a, b]: 1, c\n",
      "a: b: c\n",
      "a: [x, " + nested_sequences(200) + "]\n",
      "? " + nested_sequences(129) + "\n: v\n---\nnext: 1\n",
      "a: 1\n---\nb: [\n",
      "- a\n- - b\n  - 'c\n",
      "a: &x [1, 2]\nb: &y c\n",
  };
  for (const std::string& text : texts) {
    ASSERT_EQ(text.find('*'), std::string::npos);
    EXPECT_EQ(describe_stream(text, 0), describe_stream("# *\n" + text, 1)) << text;
  }
}

TEST(DocumentStreamTest, NestingStopsAfter128Levels) {
  EXPECT_FALSE(only_document(nested_sequences(128)).failure.has_value());

  const Document too_deep = only_document(nested_sequences(129));
  ASSERT_TRUE(too_deep.failure.has_value());
  EXPECT_STREQ(too_deep.failure->what(), "recursion limit exceeded at line 1 column 129");

  // Far deeper nesting is not followed to its end: the stream ends there.
  const auto start = thread_cpu_time();
  const std::vector<std::string> documents = summarize(nested_sequences(100000) + "\n---\nok\n");
  EXPECT_LT(thread_cpu_time() - start, std::chrono::seconds(2));
  EXPECT_EQ(documents, std::vector<std::string>{"failure: recursion limit exceeded at line 1 column 129"});
}

TEST(DocumentStreamTest, AliasCopiesCountTowardsTheNestingLimit) {
  // Level 1 is the mapping, the anchored sequence takes levels 2 to 101;
  // the alias sits 31 levels deep, so its copy's 98th level is level 129.
  const std::string text =
      "a: &a " + nested_sequences(100) + "\n" + "b: " + std::string(30, '[') + "*a" + std::string(30, ']') + "\n";
  const Document document = only_document(text);
  ASSERT_TRUE(document.failure.has_value());
  EXPECT_STREQ(document.failure->what(), "recursion limit exceeded at line 1 column 104");

  const Document self_reference = only_document("a: &a [*a]\n");
  ASSERT_TRUE(self_reference.failure.has_value());
  EXPECT_STREQ(self_reference.failure->what(), "recursion limit exceeded at line 1 column 4");
}

TEST(DocumentStreamTest, AliasBombsAreRefusedQuickly) {
  // Nine levels of ten aliases each would expand to a billion nodes.
  std::string laughs = "a: &a [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  for (char level = 'b'; level <= 'i'; ++level) {
    const std::string below = std::string("*") + static_cast<char>(level - 1);
    laughs += std::string(1, level) + ": &" + level + " [";
    for (int i = 0; i < 10; ++i) laughs += (i == 0 ? "" : ", ") + below;
    laughs += "]\n";
  }
  // Few aliases of one wide node copy many nodes, too.
  std::string fan_out = "a: &a [";
  for (int i = 0; i < 1000; ++i) fan_out += "x, ";
  fan_out += "x]\nb: [";
  for (int i = 0; i < 2000; ++i) fan_out += "*a, ";
  fan_out += "*a]\n";

  for (const std::string& text : {laughs, fan_out}) {
    const auto start = thread_cpu_time();
    const Document document = only_document(text);
    const auto elapsed = thread_cpu_time() - start;
    ASSERT_TRUE(document.failure.has_value());
    EXPECT_STREQ(document.failure->what(), "repetition limit exceeded");
    EXPECT_FALSE(document.failure->position().has_value());
    // Expanding them would take minutes.
    EXPECT_LT(elapsed, std::chrono::seconds(5));
  }
}

TEST(DocumentStreamTest, SingleDocumentReading) {
  EXPECT_TRUE(velk::testing::read_single_document("").from_empty_stream);
  EXPECT_EQ(to_json(velk::testing::read_single_document("{\"a\":[1,true,null]}")),
            Json::parse(R"({"a":[1,true,null]})"));
  try {
    velk::testing::read_single_document("a: 1\n---\nb: 2\n");
    FAIL() << "two documents were accepted";
  } catch (const YamlError& error) {
    EXPECT_STREQ(error.what(), "deserializing from YAML containing more than one document is not supported");
    EXPECT_FALSE(error.position().has_value());
  }
  EXPECT_THROW(velk::testing::read_single_document("a: [\n"), YamlError);
}

}  // namespace
}  // namespace velk::yaml
