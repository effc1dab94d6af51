// JSONPath queries checked against the `jsonpath-rfc9535` package: the same
// matches in the same order, or a refusal of the same queries.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "base/json/value_equality.hpp"
#include "support/oracle.hpp"
#include "zorv/jsonpath/path_extraction.hpp"

namespace velk::zorv {
namespace {

const std::string kStore = R"({"store": {
  "book": [
    {"category": "reference", "author": "Nigel Rees", "title": "Sayings of the Century", "price": 8.95},
    {"category": "fiction", "author": "Evelyn Waugh", "title": "Sword of Honour", "price": 12.99},
    {"category": "fiction", "author": "Herman Melville", "title": "Moby Dick", "isbn": "0-553-21311-3", "price": 8.99},
    {"category": "fiction", "author": "J. R. R. Tolkien", "title": "The Lord of the Rings", "isbn": "0-395-19395-8", "price": 22.99}
  ],
  "bicycle": {"color": "red", "price": 399}
}})";

const std::string kMixed = R"({"a": [3, 5, 1, 2, 4, 6, {"b": "j"}, {"b": "k"}, {"b": {}}, {"b": "kilo"}],
  "o": {"p": 1, "q": 2, "r": [5, 6]}, "e": [], "n": null, "s": "héllo", "t": true,
  "x y": 1, "'": 2, "\"": 3, "☺": 4, "1": 5, "k": [1.0, 1, "1", [1], {"1": 1}]})";

const std::string kArray = R"(["a", "b", "c", "d", "e", "f", "g"])";

const std::vector<std::string> kQueries = {
    // Names, indices, wildcards and descendants.
    "$",
    "$.store.book[0].title",
    "$['store']['book'][1]['author']",
    "$.store.*",
    "$.store.book[*].author",
    "$..author",
    "$.store..price",
    "$..book[2]",
    "$..book[-1]",
    "$..book[0,1]",
    "$..book[:2]",
    "$..*",
    "$..[0]",
    "$.store.book[4]",
    "$.missing",
    "$[0]",
    "$.*.*",
    "$..book.length",
    // Member names with quotes and escapes.
    "$[\"x y\"]",
    "$['\\'']",
    "$[\"\\\"\"]",
    "$['\\u263A']",
    "$.☺",
    "$['1']",
    "$[ 'o' , 'n' ]",
    "$ .o",
    "$.o[ 'p' ]",
    "$['a','a']",
    "$[\"\\ud83d\\ude00\"]",
    // Slices.
    "$.a[1:3]",
    "$.a[5:]",
    "$.a[:-8]",
    "$.a[::2]",
    "$.a[::-1]",
    "$.a[-1:-3:-1]",
    "$.a[1:5:0]",
    "$.a[10:1:-3]",
    "$.a[-100:100]",
    "$.a[3:1]",
    "$.a[:]",
    "$.o[0:1]",
    "$.a[ 1 : 3 : 1 ]",
    // Filters.
    "$.store.book[?@.isbn]",
    "$.store.book[?@.price < 10]",
    "$.store.book[?@.price < 10].title",
    "$..book[?@.author == 'Herman Melville']",
    "$.store.book[?@.price > $.store.bicycle.price]",
    "$..book[?!@.isbn]",
    "$..book[?@.isbn && @.price > 20]",
    "$..book[?@.price < 9 || @.category == 'reference']",
    "$.a[?@ > 3]",
    "$.a[?@ >= 3 && @ <= 5]",
    "$.a[?@.b]",
    "$.a[?@.b == 'k']",
    "$.a[?@.b > 'j']",
    "$.a[?@.b == {}]",
    "$.k[?@ == 1]",
    "$.k[?@ == [1]]",
    "$.k[?@ == {'1': 1}]",
    "$.a[?@ == null]",
    "$.a[?@.c == null]",
    "$.a[?@.c == @.d]",
    "$.o[?@ > 1]",
    "$[?@.p]",
    "$.a[?(@ > 2) && !(@ > 4)]",
    "$.a[?@ != 3]",
    "$.a[?true]",
    "$.a[?@==-0]",
    "$.a[?@ == 3.0]",
    "$.a[?@ < 'z']",
    "$.k[?@ > 0.5]",
    "$.a[?@.b < @.b]",
    "$.a[?$.t == true]",
    "$.a[?$.n == null]",
    "$.a[?@ == 1e0]",
    "$.a[?@ > 2.5e0]",
    // Functions.
    "$.a[?length(@.b) == 4]",
    "$.a[?length(@) == 1]",
    "$[?length(@) > 1]",
    "$[?count(@.*) == 2]",
    "$.a[?match(@.b, 'k.*')]",
    "$.a[?match(@.b, 'k')]",
    "$.a[?search(@.b, 'il')]",
    "$.a[?match(@.b, '[jk]')]",
    "$.a[?match(@.b, 'k(il)?o?')]",
    "$.a[?value(@.b) == 'j']",
    "$[?count(@..*) > 3]",
    "$.a[?!match(@.b, 'k')]",
    "$.a[?match(@.b, $.a[6].b)]",
    "$.s[?length(@) == 5]",
    "$[?length(@) == 5]",
    "$.a[?match(@.b, '\\\\p{Ll}')]",
    "$.a[?search(@.b, '.')]",
    "$.a[?length(length(@.b)) == 1]",
    // Refused queries.
    "",
    "$.",
    "$..",
    "a",
    "$[",
    "$[]",
    "$.a[01]",
    "$.a[-0]",
    "$.a[1.0]",
    "$['a'",
    "$[\"a\\x\"]",
    "$['\\\"']",
    "$.a[?@.b == 'j' ",
    "$.a[?length(@.b)]",
    "$.a[?count(@.b) == 1]",
    "$.a[?match(@.b) ]",
    "$.a[?@.* == 1]",
    "$.a[?@..b == 1]",
    "$.a[?foo(@)]",
    "$.a[?1 == 1]",
    "$.a[?1]",
    "$.a[?@ === 1]",
    "$.a[?match(@.b, 'k') == true]",
    "$.a[9007199254740992]",
    "$.a[-9007199254740992]",
    "$.a[:9007199254740992]",
    " $",
    "$ ",
    "$.1a",
    "$.a.",
    "$[?@]x",
    "$.a[?@ == 01]",
    "$.a[?@ == .5]",
    "$.a[?@ == 1.]",
    "$.a[?(@ > 1]",
    "$.a[?length (@) == 1]",
    "$['\\ud800']",
    "$.a[?value(@..b) == 'j']",
    "$[?@.a == 'x\u0001']",
    "$.a['\t']",
    "$.a[?length(1, 2) == 1]",
    "$.a[?count(1) == 1]",
    "$.a[?true == true]",
    "$.a[?(true)]",
};

bool python_has_jsonpath_package() {
  try {
    velk::testing::command_output("python3 -c 'import jsonpath_rfc9535' 2>/dev/null");
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

TEST(JsonPathOracleTest, MatchesAgreeWithTheRfcPackage) {
  if (!python_has_jsonpath_package()) GTEST_SKIP() << "the Python package jsonpath-rfc9535 is not installed";
  const std::vector<std::string> documents = {kStore, kMixed, kArray};
  std::vector<std::string> inputs;
  for (const std::string& document : documents) {
    for (const std::string& query : kQueries) inputs.push_back(Json::array({query, document}).dump());
  }
  const std::string script = R"(
import json, sys
import jsonpath_rfc9535 as jsonpath
for line in open(sys.argv[1]):
    query, document = json.loads(json.loads(line))
    try:
        values = jsonpath.find(query, json.loads(document)).values()
        print(json.dumps(values, ensure_ascii=False, separators=(",", ":")))
    except jsonpath.JSONPathError:
        print("refused")
)";
  const auto lines = velk::testing::run_python(script, inputs);
  ASSERT_GE(lines.size(), inputs.size());
  std::size_t line = 0;
  for (const std::string& document_text : documents) {
    const Json document = json::parse_json_text(document_text);
    for (const std::string& query : kQueries) {
      const std::string& oracle = lines[line++];
      const auto ours = query_json_path(document, query);
      if (oracle == "refused") {
        EXPECT_TRUE(std::holds_alternative<EvalError>(ours)) << query << " on " << document_text.substr(0, 12);
        continue;
      }
      if (const auto* error = std::get_if<EvalError>(&ours)) {
        ADD_FAILURE() << query << ": " << error->message();
        continue;
      }
      const Json matches(std::get<std::vector<Json>>(ours));
      EXPECT_TRUE(json::json_values_equal(matches, json::parse_json_text(oracle)))
          << query << " on " << document_text.substr(0, 12) << "\n ours:   " << json::compact_json_text(matches)
          << "\n oracle: " << oracle;
    }
  }
}

}  // namespace
}  // namespace velk::zorv
