#include "zorv/jsonpath/path_extraction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"

namespace velk::zorv {
namespace {

const TaskId kTask{"t1"};

Json doc(const std::string& text) { return json::parse_json_text(text); }

std::string shown(const EvalResult<Json>& result) {
  if (const auto* error = std::get_if<EvalError>(&result)) return "error: " + error->message();
  return json::compact_json_text(std::get<Json>(result));
}

TEST(PathExtractionTest, CollapsesMatches) {
  const Json record = doc(R"({"a": [1, 2, 3], "b": {"c": [4, 5]}, "n": null, "m": [[7, 8]]})");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$", R"({"a":[1,2,3],"b":{"c":[4,5]},"n":null,"m":[[7,8]]})"},
      {"$.a[*]", "[1,2,3]"},
      {"$.b.c", "[4,5]"},
      {"$.m[*]", "[7,8]"},
      {"$.m[0][*]", "[7,8]"},
      {"$.a[0]", "1"},
      {"$.n", "null"},
      {"$..c[1]", "5"},
  };
  for (const auto& [path, value] : cases) {
    EXPECT_EQ(shown(extract_path(record, path, kTask)), value) << path;
    EXPECT_EQ(shown(extract_path_lenient(record, path)), value) << path;
  }
}

TEST(PathExtractionTest, CollapseMatchesAndQueryCopies) {
  EXPECT_TRUE(collapse_matches({}).is_null());
  EXPECT_EQ(json::compact_json_text(collapse_matches({Json::array({1, 2})})), "[1,2]");
  EXPECT_EQ(json::compact_json_text(collapse_matches({Json(1), Json("a"), Json()})), R"([1,"a",null])");
  const Json record = doc(R"({"a": [{"b": 1}, {"b": [2]}]})");
  const auto matches = std::get<std::vector<Json>>(query_json_path(record, "$.a[*].b"));
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(json::compact_json_text(matches[1]), "[2]");
}

TEST(PathExtractionTest, NoMatchIsAnErrorOnlyInTheStrictForm) {
  const Json record = doc(R"({"a": {"b": 1}})");
  EXPECT_EQ(shown(extract_path(record, "$.a.x", kTask)),
            R"(error: task TaskId("t1"): extract path "$.a.x" did not resolve)");
  EXPECT_EQ(shown(extract_path_lenient(record, "$.a.x")), "null");
  EXPECT_EQ(shown(extract_path(record, "$.a[?@ > 1]", kTask)),
            R"(error: task TaskId("t1"): extract path "$.a[?@ > 1]" did not resolve)");
}

TEST(PathExtractionTest, BrokenPathsFailBeforeLookingAtTheDocument) {
  const Json record = doc(R"({"a": 1})");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$.a[", "JsonPath $.a[ failed: expected a selector at offset 4"},
      {"a", "JsonPath a failed: query must begin with `$` at offset 0"},
      {"$.a ", "JsonPath $.a  failed: unexpected trailing whitespace at offset 3"},
      {"$[?length(@)]", "JsonPath $[?length(@)] failed: the result of this function must be compared at offset 3"},
      {"$[?@.* == 1]", "JsonPath $[?@.* == 1] failed: a compared query must be singular at offset 3"},
      {"$[01]", "JsonPath $[01] failed: leading zero in integer at offset 2"},
      {"$[9007199254740992]", "JsonPath $[9007199254740992] failed: integer out of range at offset 2"},
      {"$[?foo(@)]", "JsonPath $[?foo(@)] failed: unknown function `foo` at offset 3"},
      {"$[?count(@.a, 1) == 1]",
       "JsonPath $[?count(@.a, 1) == 1] failed: wrong number of function arguments at offset 3"},
      {"$[?length(@.*) == 1]",
       "JsonPath $[?length(@.*) == 1] failed: function argument of the wrong type at offset 10"},
      // A negated test is not a comparable.
      {"$[?!@ == 1]", "JsonPath $[?!@ == 1] failed: expected `,` or `]` at offset 6"},
  };
  for (const auto& [path, message] : cases) {
    EXPECT_EQ(shown(extract_path(record, path, kTask)), "error: " + message);
    EXPECT_EQ(shown(extract_path_lenient(record, path)), "error: " + message);
    const auto queried = query_json_path(Json(), path);
    ASSERT_TRUE(std::holds_alternative<EvalError>(queried));
    EXPECT_EQ(std::get<EvalError>(queried).message(), message);
  }
}

TEST(PathExtractionTest, NestingIsBounded) {
  std::string deep = "$[?";
  for (int i = 0; i < 10000; ++i) deep += "(";
  deep += "@";
  const auto result = query_json_path(Json::array(), deep);
  ASSERT_TRUE(std::holds_alternative<EvalError>(result));
  EXPECT_NE(std::get<EvalError>(result).message().find("nested too deeply"), std::string::npos);
  std::string calls = "$[?";
  for (int i = 0; i < 10000; ++i) calls += "length(";
  EXPECT_TRUE(std::holds_alternative<EvalError>(query_json_path(Json::array(), calls)));
}

// I-Regexp: "^" and "$" are ordinary characters, "." stops at line breaks,
// constructs outside I-Regexp (backreferences, \d, groups with "?") make the
// function false.
TEST(PathExtractionTest, RegexFunctionsFollowIRegexp) {
  const Json record = doc(R"({"a": ["k", "kilo", "^k", "a$", "x\ny", "x\ry", "xzy", "12"]})");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$.a[?search(@, '^k')]", R"("^k")"},
      {"$.a[?match(@, '.$')]", R"("a$")"},
      {"$.a[?match(@, 'x.y')]", R"("xzy")"},
      {"$.a[?match(@, 'k|kilo')]", R"(["k","kilo"])"},
      {"$.a[?match(@, '(k)\\\\1')]", "null"},
      {"$.a[?match(@, '\\\\d+')]", "null"},
      {"$.a[?match(@, '[0-9]+')]", R"("12")"},
      {"$.a[?match(@, '(?:k)')]", "null"},
      {"$.a[?match(@, '[')]", "null"},
      {"$.a[?match(@, @)]", R"(["k","kilo","^k","a$","x\ny","x\ry","xzy","12"])"},
  };
  for (const auto& [path, value] : cases) EXPECT_EQ(shown(extract_path_lenient(record, path)), value) << path;
}

TEST(PathExtractionTest, CompiledPathRunsOnManyDocumentsAndThreads) {
  const CompiledJsonPath path("$.items[?@.score >= 0.5].id");
  std::vector<std::thread> threads;
  std::vector<std::string> results(4);
  for (std::size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const Json record =
            Json{{"items", Json::array({Json{{"id", i}, {"score", 0.4}}, Json{{"id", t}, {"score", 0.9}}})}};
        results[t] = shown(extract_path(record, path, kTask));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t t = 0; t < results.size(); ++t) EXPECT_EQ(results[t], std::to_string(t));
  EXPECT_EQ(path.text(), "$.items[?@.score >= 0.5].id");
}

}  // namespace
}  // namespace velk::zorv
