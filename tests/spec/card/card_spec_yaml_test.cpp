#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/record/yaml_source.hpp"
#include "base/record/yaml_value.hpp"
#include "base/yaml/document_stream.hpp"
#include "spec/card/card_spec.hpp"

namespace velk::spec {
namespace {

yaml::Document document_of(const std::string& text) {
  yaml::DocumentStream stream(text);
  std::optional<yaml::Document> document = stream.next();
  EXPECT_TRUE(document.has_value()) << text;
  return std::move(*document);
}

// The spec's compact JSON text, or the reader's failure.
std::string outcome_of(const std::function<CardSpec()>& read) {
  try {
    std::string text;
    write_card_spec_json(read(), text);
    return text;
  } catch (const ReadError& error) {
    return std::string("failed: ") + error.what();
  }
}

struct Compared {
  std::string from_node;
  std::string from_value;
};

// The spec read from the node itself and from the JSON value it holds, or
// nothing when the node fails the checks of a value held whole.
std::optional<Compared> read_both_ways(CardKind kind, const yaml::Document& document) {
  record::YamlSource source(document, record::YamlScalars::TypedFirst);
  const yaml::Node* node = nullptr;
  try {
    node = &source.take_json_node();
  } catch (const ReadError&) {
    return std::nullopt;
  }
  return Compared{outcome_of([&] { return deserialize_card_spec(kind, *node); }),
                  outcome_of([&] { return deserialize_card_spec(kind, record::json_value_of(*node)); })};
}

struct SpecOfKind {
  CardKind kind;
  std::string yaml;
};

const std::vector<SpecOfKind>& specs_of_kinds() {
  static const std::vector<SpecOfKind> specs = {
      {CardKind::Data,
       "interface: {kind: Parquet, meta: {compression: Zstd}}\n"
       "schema:\n  columns:\n    - {name: customer_id, dtype: utf8, nullable: false}\n"
       "    - {name: spend, dtype: float64}\n"
       "target_columns: [churned]\n"
       "stats: {row_count: 48210, col_count: 4, byte_count: 1843302, sha256: 3f1c0a9e}\n"
       "card_refs: []\n"},
      {CardKind::Model,
       "interface: {kind: Sklearn, meta: {framework_version: '1.5.0'}}\n"
       "task_type: BinaryClassification\n"
       "signature:\n  inputs: [{name: tenure, dtype: int32}]\n  outputs: [{name: p, dtype: float64}]\n"},
      {CardKind::Prompt,
       "provider: openai\nmodel: gpt-4o-mini\nsystem: Be short.\n"
       "messages:\n  - {role: user, content: 'Customer {{customer_id}}'}\n"
       "settings: {temperature: 0.4, max_output_tokens: 200}\n"},
      {CardKind::Agent,
       "prompt: {provider: openai, model: gpt-4o, messages: [{role: user, content: hi}]}\n"
       "execution_route: {kind: native}\ntool_names: [lookup]\n"
       "run_config: {max_iterations: 4, timeout_ms: 30000}\n"},
      {CardKind::Verifier,
       "description: Offers stay short.\n"
       "implementation:\n  kind: eval\n  spec:\n    tasks:\n      short:\n        kind: assertion\n"
       "        id: short\n        context_path: $.offer\n        operator: {kind: has_max_length, max: 400}\n"
       "        expected: null\n"},
      {CardKind::Service,
       "description: Scores customers.\n"
       "components:\n  - {alias: scorer, ref: {kind: Model, name: churn, version: 1.0.0}}\n"},
  };
  return specs;
}

// Values put in place of each scalar in turn: every type a scalar can take,
// the spellings where a JSON value and YAML differ (infinities, -0), and
// collections where scalars are asked.
const std::vector<std::string>& replacements() {
  static const std::vector<std::string> values = {".inf",
                                                  "-.inf",
                                                  ".nan",
                                                  "-0",
                                                  "~",
                                                  "''",
                                                  "yes",
                                                  "true",
                                                  "0x10",
                                                  "!!str 5",
                                                  "-5",
                                                  "1.5",
                                                  "1e3",
                                                  "7",
                                                  "18446744073709551615",
                                                  "-9223372036854775808",
                                                  "[1, a]",
                                                  "{a: 1}",
                                                  "{}",
                                                  "[]",
                                                  "text",
                                                  "!!float 2"};
  return values;
}

// Every scalar of the tree, values and keys alike, in document order.
void collect_scalars(yaml::Node& node, std::vector<yaml::Node*>& scalars) {
  if (node.is_scalar()) {
    scalars.push_back(&node);
    return;
  }
  for (yaml::Node& item : node.items) collect_scalars(item, scalars);
  for (yaml::MappingEntry& entry : node.entries) {
    collect_scalars(entry.key, scalars);
    collect_scalars(entry.value, scalars);
  }
}

TEST(CardSpecFromYaml, ReadsAsTheJsonValueItHoldsWhateverTakesAScalarsPlace) {
  std::size_t compared = 0;
  std::size_t refused = 0;
  for (const SpecOfKind& spec : specs_of_kinds()) {
    const yaml::Document original = document_of(spec.yaml);
    const std::optional<Compared> as_written = read_both_ways(spec.kind, original);
    ASSERT_TRUE(as_written.has_value()) << spec.yaml;
    EXPECT_EQ(as_written->from_node, as_written->from_value) << spec.yaml;
    EXPECT_EQ(as_written->from_node.rfind("failed", 0), std::string::npos) << as_written->from_node;

    std::vector<yaml::Node*> places;
    yaml::Document counted = document_of(spec.yaml);
    collect_scalars(counted.root, places);
    for (std::size_t place = 0; place < places.size(); ++place) {
      for (const std::string& replacement : replacements()) {
        yaml::Document changed = document_of(spec.yaml);
        std::vector<yaml::Node*> scalars;
        collect_scalars(changed.root, scalars);
        *scalars[place] = document_of(replacement).root;
        const std::optional<Compared> read = read_both_ways(spec.kind, changed);
        if (!read) continue;
        EXPECT_EQ(read->from_node, read->from_value) << spec.yaml << "scalar " << place << " as " << replacement;
        ++compared;
        if (read->from_node.rfind("failed", 0) == 0) ++refused;
      }
    }
  }
  // Most replacements break the spec, and many do not: both outcomes were met.
  EXPECT_GT(compared, 1000u);
  EXPECT_GT(refused, compared / 4);
  EXPECT_LT(refused, compared - compared / 10);
}

TEST(CardSpecFromYaml, TypeMemberAndSpellingsOnlyYamlHas) {
  const struct {
    CardKind kind;
    std::string yaml;
    std::string outcome;
  } cases[] = {
      // The last member takes the place of `type`, so its fault is met first.
      {CardKind::Data, "type: 0\nschema: 5\nstats: bad\n",
       "failed: invalid type: string \"bad\", expected struct DataStats"},
      {CardKind::Service, "type: svc\ndescription: d\n", R"({"description":"d"})"},
      // An infinity is null in a JSON value.
      {CardKind::Prompt,
       "provider: openai\nmodel: m\nmessages: [{role: user, content: hi}]\nsettings: {temperature: .inf}\n",
       R"({"provider":"openai","model":"m","messages":[{"role":"user","content":"hi"}],"settings":{}})"},
      {CardKind::Data, "interface: {kind: Parquet, meta: {}}\nstats: {byte_count: .inf, sha256: ab}\n",
       "failed: invalid type: null, expected u64"},
      // -0 is the integer 0.
      {CardKind::Data, "interface: {kind: Parquet, meta: {}}\nschema: {}\nstats: {byte_count: -0, sha256: ab}\n",
       R"({"interface":{"kind":"Parquet","meta":{"compression":"Snappy"}},"schema":{},"card_refs":[],)"
       R"("stats":{"byte_count":0,"sha256":"ab"}})"},
  };
  for (const auto& c : cases) {
    const std::optional<Compared> read = read_both_ways(c.kind, document_of(c.yaml));
    ASSERT_TRUE(read.has_value()) << c.yaml;
    EXPECT_EQ(read->from_node, c.outcome) << c.yaml;
    EXPECT_EQ(read->from_value, c.outcome) << c.yaml;
  }
}

}  // namespace
}  // namespace velk::spec
