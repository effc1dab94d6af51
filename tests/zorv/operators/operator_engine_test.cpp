#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorv/operators/evaluate_operator.hpp"
#include "zorv/support/operator_cases.hpp"

namespace velk::zorv {
namespace {

using testing::evaluate;

struct OperatorCase {
  std::string actual;
  std::string op;
  std::string expected;
  std::string outcome;
};

void expect_cases(const std::vector<OperatorCase>& cases) {
  for (const OperatorCase& c : cases) {
    EXPECT_EQ(evaluate(c.actual, c.op, c.expected), c.outcome) << c.actual << " " << c.op << " " << c.expected;
  }
}

TEST(OperatorEngineTest, EqualityComparesNumbersAsFloatsOnlyAtTheTop) {
  expect_cases({
      {"1", R"("equals")", "1.0", R"({"actual":1,"expected":1.0,"passed":true})"},
      {"[1]", R"("equals")", "[1.0]", R"({"actual":[1],"expected":[1.0],"passed":false})"},
      {R"({"a":1,"b":2})", R"("equals")", R"({"b":2,"a":1})",
       R"({"actual":{"a":1,"b":2},"expected":{"b":2,"a":1},"passed":true})"},
      {"-1", R"("equals")", "-1.0", R"({"actual":-1,"expected":-1.0,"passed":true})"},
      {"\"a\"", R"("not_equals")", "\"a\"", R"({"actual":"a","expected":"a","passed":false})"},
      {"null", R"("not_equals")", "false", R"({"actual":null,"expected":false,"passed":true})"},
      {"18446744073709551615", R"("equals")", "1.8446744073709552e19",
       R"({"actual":18446744073709551615,"expected":1.8446744073709552e+19,"passed":true})"},
  });
}

TEST(OperatorEngineTest, OrderingAndTolerancesReportFloats) {
  expect_cases({
      {"3", R"("greater_than")", "2", R"({"actual":3.0,"expected":2.0,"passed":true})"},
      {"2", R"("greater_than")", "2", R"({"actual":2.0,"expected":2.0,"passed":false})"},
      {"2", R"("greater_than_or_equals")", "2", R"({"actual":2.0,"expected":2.0,"passed":true})"},
      {"-5", R"("less_than")", "1.5", R"({"actual":-5.0,"expected":1.5,"passed":true})"},
      {"1.5", R"("less_than_or_equals")", "1.5", R"({"actual":1.5,"expected":1.5,"passed":true})"},
      {"\"5\"", R"("greater_than")", "3",
       "error: operator greater_than is not defined on inputs of kind (string, number)"},
      {"5", R"("less_than")", "null", "error: operator less_than is not defined on inputs of kind (number, null)"},
      {"1.05", R"({"kind":"approximately_equals","tolerance":0.1})", "1",
       R"({"actual":1.05,"expected":1.0,"passed":true})"},
      {"1.2", R"({"kind":"approximately_equals","tolerance":0.1})", "1",
       R"({"actual":1.2,"expected":1.0,"passed":false})"},
      {"1", R"({"kind":"within_abs_tolerance","tolerance":-1})", "1",
       R"({"actual":1.0,"expected":1.0,"passed":false})"},
      {"3", R"({"kind":"within_abs_tolerance","tolerance":2})", "1", R"({"actual":3.0,"expected":1.0,"passed":true})"},
      {"[]", R"({"kind":"within_abs_tolerance","tolerance":2})", "1",
       "error: operator within_abs_tolerance is not defined on inputs of kind (array, number)"},
      {"105", R"({"kind":"within_pct_tolerance","pct":0.05})", "100",
       R"({"actual":105.0,"expected":100.0,"passed":true})"},
      {"106", R"({"kind":"within_pct_tolerance","pct":0.05})", "100",
       R"({"actual":106.0,"expected":100.0,"passed":false})"},
      {"-95", R"({"kind":"within_pct_tolerance","pct":0.05})", "-100",
       R"({"actual":-95.0,"expected":-100.0,"passed":true})"},
      {"0", R"({"kind":"within_pct_tolerance","pct":-1})", "0", R"({"actual":0.0,"expected":0.0,"passed":true})"},
      {"0.001", R"({"kind":"within_pct_tolerance","pct":1000})", "0",
       R"({"actual":0.001,"expected":0.0,"passed":false})"},
      {"100", R"({"kind":"within_pct_tolerance","pct":-0.05})", "100",
       R"({"actual":100.0,"expected":100.0,"passed":false})"},
  });
}

TEST(OperatorEngineTest, OneNumberAgainstParameters) {
  const std::string range = R"({"kind":"in_range","min":1,"max":1,"inclusive":true})";
  const std::string open = R"({"kind":"in_range","min":1,"max":1,"inclusive":false})";
  const std::string range_report = R"({"min":1.0,"max":1.0,"inclusive":true})";
  expect_cases({
      {"1", range, "null", R"({"actual":1.0,"expected":)" + range_report + R"(,"passed":true})"},
      {"1", open, "null", R"({"actual":1.0,"expected":{"min":1.0,"max":1.0,"inclusive":false},"passed":false})"},
      {"1", R"({"kind":"not_in_range","min":1,"max":1,"inclusive":false})", "null",
       R"({"actual":1.0,"expected":{"min":1.0,"max":1.0,"inclusive":false},"passed":true})"},
      {"\"x\"", R"({"kind":"in_range","min":5,"max":1,"inclusive":true})", "null",
       "error: operator in_range: invalid configuration: range bounds invalid: min (5) > max (1)"},
      {"\"x\"", R"({"kind":"not_in_range","min":0.5,"max":-1e21,"inclusive":true})", "null",
       "error: operator not_in_range: invalid configuration: range bounds invalid: min (0.5) > max "
       "(-1000000000000000000000)"},
      {"\"x\"", range, "null", "error: operator in_range is not defined on inputs of kind (string, null)"},
      {"2", R"({"kind":"within_std_dev","sigma":2,"mean":0,"std_dev":1})", "null",
       R"({"actual":2.0,"expected":{"sigma":2.0,"mean":0.0,"std_dev":1.0},"passed":true})"},
      {"2.5", R"({"kind":"within_std_dev","sigma":2,"mean":0,"std_dev":1})", "null",
       R"({"actual":2.5,"expected":{"sigma":2.0,"mean":0.0,"std_dev":1.0},"passed":false})"},
      {"1", R"({"kind":"within_std_dev","sigma":2,"mean":0,"std_dev":-0.5})", "null",
       "error: operator within_std_dev: invalid configuration: std_dev must be non-negative, got -0.5"},
      // The kind of the actual is checked before the standard deviation.
      {"true", R"({"kind":"within_std_dev","sigma":2,"mean":0,"std_dev":-0.5})", "null",
       "error: operator within_std_dev is not defined on inputs of kind (bool, null)"},
      {"0.5", R"({"kind":"between_percentiles","lower_pct":0.2,"upper_pct":0.8})", "null",
       R"({"actual":0.5,"expected":{"lower_pct":0.2,"upper_pct":0.8},"passed":true})"},
      {"0.9", R"({"kind":"between_percentiles","lower_pct":0.2,"upper_pct":0.8})", "null",
       R"({"actual":0.9,"expected":{"lower_pct":0.2,"upper_pct":0.8},"passed":false})"},
      {"\"x\"", R"({"kind":"between_percentiles","lower_pct":0.8,"upper_pct":0.2})", "null",
       "error: operator between_percentiles: invalid configuration: percentile bounds must satisfy 0 <= lower_pct "
       "(0.8) <= upper_pct (0.2) <= 1"},
      {"1", R"({"kind":"between_percentiles","lower_pct":0,"upper_pct":2})", "null",
       "error: operator between_percentiles: invalid configuration: percentile bounds must satisfy 0 <= lower_pct "
       "(0) <= upper_pct (2) <= 1"},
      {"3", R"("is_positive")", "null", R"({"actual":3.0,"passed":true})"},
      {"0", R"("is_positive")", "null", R"({"actual":0.0,"passed":false})"},
      {"-0.0", R"("is_zero")", "null", R"({"actual":-0.0,"passed":true})"},
      {"-2", R"("is_negative")", "null", R"({"actual":-2.0,"passed":true})"},
      {"\"x\"", R"("is_positive")", "null",
       "error: operator is_positive is not defined on inputs of kind (string, null)"},
  });
}

// A kind that carries parameters cannot be applied without them; a result
// that overflows is reported as null.
TEST(OperatorEngineTest, MissingParametersAndOverflow) {
  EXPECT_EQ(testing::outcome_text(evaluate_operator(Json(1), spec::OperatorKind::InRange, Json())),
            "error: operator in_range: invalid configuration: operator parameters missing");
  EXPECT_EQ(evaluate("[1e308,1e308]", R"({"kind":"divergence_less_than","metric":"wasserstein","threshold":1})",
                     "[-1e308,-1e308]"),
            R"({"actual":null,"expected":{"metric":"wasserstein","threshold":1.0},"passed":false})");
}

TEST(OperatorEngineTest, TextOperators) {
  expect_cases({
      {"\"abc\"", R"("contains")", "\"\"", R"({"actual":"abc","expected":"","passed":true})"},
      {"\"abc\"", R"("contains")", "\"bc\"", R"({"actual":"abc","expected":"bc","passed":true})"},
      {"\"abc\"", R"("not_contains")", "\"bc\"", R"({"actual":"abc","expected":"bc","passed":false})"},
      {"\"abc\"", R"("contains")", "\"B\"", R"({"actual":"abc","expected":"B","passed":false})"},
      {"\"Straße\"", R"("contains_ignore_case")", "\"STRASSE\"",
       R"({"actual":"Straße","expected":"STRASSE","passed":false})"},
      {"\"ΟΔΟΣ\"", R"("contains_ignore_case")", "\"οδος\"", R"({"actual":"ΟΔΟΣ","expected":"οδος","passed":true})"},
      {"\"abc\"", R"("starts_with")", "\"ab\"", R"({"actual":"abc","expected":"ab","passed":true})"},
      {"\"abc\"", R"("ends_with")", "\"ab\"", R"({"actual":"abc","expected":"ab","passed":false})"},
      {"\"abc\"", R"("ends_with")", "\"bc\"", R"({"actual":"abc","expected":"bc","passed":true})"},
      {"\"abc\"", R"("contains")", "[\"a\"]",
       "error: operator contains is not defined on inputs of kind (string, array)"},
      {"1", R"("starts_with")", "\"1\"",
       "error: operator starts_with is not defined on inputs of kind (number, string)"},
  });
}

TEST(OperatorEngineTest, RegularExpressionsSearchUnanchored) {
  expect_cases({
      {"\"ba\"", R"({"kind":"matches_regex","pattern":"^a"})", "null",
       R"({"actual":"ba","expected":"^a","passed":false})"},
      {"\"ba\"", R"({"kind":"matches_regex","pattern":"a"})", "null",
       R"({"actual":"ba","expected":"a","passed":true})"},
      {"\"ba\"", R"({"kind":"not_matches_regex","pattern":"^a"})", "null",
       R"({"actual":"ba","expected":"^a","passed":true})"},
      {"\"añb\"", R"({"kind":"matches_regex","pattern":"^a\\p{L}b$"})", "null",
       R"({"actual":"añb","expected":"^a\\p{L}b$","passed":true})"},
      {"\"aa\"", R"({"kind":"matches_regex","pattern":"(a)\\1"})", "null",
       R"(error: operator matches_regex: regex pattern "(a)\\1" is invalid: invalid escape sequence: \1)"},
      {"\"ab\"", R"x({"kind":"matches_regex","pattern":"a(?=b)"})x", "null",
       R"x(error: operator matches_regex: regex pattern "a(?=b)" is invalid: invalid perl operator: (?=)x"},
      // The kind of the actual is checked before the pattern.
      {"5", R"x({"kind":"not_matches_regex","pattern":"("})x", "null",
       "error: operator not_matches_regex is not defined on inputs of kind (number, null)"},
  });
}

TEST(OperatorEngineTest, Validators) {
  const auto check = [](const std::string& op, const std::vector<std::pair<std::string, bool>>& texts) {
    for (const auto& [text, valid] : texts) {
      const std::string actual = Json(text).dump();
      EXPECT_EQ(evaluate(actual, "\"" + op + "\"", "null"),
                "{\"actual\":" + actual + ",\"passed\":" + (valid ? "true" : "false") + "}")
          << op << " " << text;
    }
  };
  check("is_email", {{"ab@cd", false},
                     {"a b@c.d", false},
                     {"a@b@c.d", true},
                     {"a@b.c", true},
                     {"@b.c", false},
                     {"a@", false},
                     {"a@b.c\u2003", false},
                     {"a@.", true},
                     {"a.b@c", false}});
  check("is_url", {{"example.com", false},
                   {"1http://x", false},
                   {"http://", false},
                   {"git+ssh://host", true},
                   {"h://x", true},
                   {"://x", false},
                   {"ht_tp://x", false},
                   {"a.b-c://x", true},
                   {"http://a://b", true}});
  check("is_uuid", {{"{123e4567-e89b-12d3-a456-426614174000}", true},
                    {"123e4567-e89b-12d3-a456-426614174000", true},
                    {"123E4567E89B12D3A456426614174000", true},
                    {"urn:uuid:123e4567-e89b-12d3-a456-426614174000", true},
                    {"URN:UUID:123e4567-e89b-12d3-a456-426614174000", false},
                    {"{123e4567e89b12d3a456426614174000}", false},
                    {"123e4567-e89b-12d3-a456-42661417400g", false},
                    {"123e4567-e89b12d3-a456-4266-14174000", false},
                    {"urn:uuid:{123e4567-e89b-12d3-a456-426614174000}", false},
                    {"", false}});
  check("is_ipv4", {{"01.2.3.4", false},
                    {"256.1.1.1", false},
                    {"255.255.255.255", true},
                    {"0.0.0.0", true},
                    {"1.2.3", false},
                    {"1.2.3.4.5", false},
                    {"1.2.3.", false},
                    {" 1.2.3.4", false},
                    {"1.2.3.04", false}});
  check("is_ipv6", {{"::", true},
                    {"::1", true},
                    {"1:2:3:4:5:6:7:8", true},
                    {"::ffff:1.2.3.4", true},
                    {"[::1]", false},
                    {"fe80::1%eth0", false},
                    {"::1/128", false},
                    {"1::2::3", false},
                    {"12345::", false},
                    {"::ffff:01.2.3.4", false}});
  check("is_json", {{"  [1, 2] \n", true},
                    {"{} x", false},
                    {"\"s\"", true},
                    {"3", true},
                    {"null", true},
                    {"", false},
                    {"\u00a0[]", false},
                    {std::string(127, '[') + std::string(127, ']'), true},
                    {std::string(128, '[') + std::string(128, ']'), false}});
  EXPECT_EQ(evaluate("[]", R"("is_email")", "null"),
            "error: operator is_email is not defined on inputs of kind (array, null)");
}

TEST(OperatorEngineTest, LengthsCountCodePoints) {
  expect_cases({
      {"\"héllo\"", R"({"kind":"length","expected":5})", "null", R"({"actual":5,"expected":5,"passed":true})"},
      {"[1,2,3]", R"({"kind":"length","expected":3})", "null", R"({"actual":3,"expected":3,"passed":true})"},
      {R"({"a":1})", R"({"kind":"length_greater_than","min":1})", "null",
       R"({"actual":1,"expected":{"min":1},"passed":false})"},
      {"\"ab\"", R"({"kind":"length_greater_than","min":1})", "null",
       R"({"actual":2,"expected":{"min":1},"passed":true})"},
      {"[]", R"({"kind":"length_less_than","max":1})", "null", R"({"actual":0,"expected":{"max":1},"passed":true})"},
      {"[1]", R"({"kind":"length_less_than","max":1})", "null", R"({"actual":1,"expected":{"max":1},"passed":false})"},
      {"\"né\"", R"({"kind":"has_min_length","min":3})", "null",
       R"({"actual":"né","expected":{"min":3},"passed":false})"},
      {"\"né\"", R"({"kind":"has_max_length","max":2})", "null",
       R"({"actual":"né","expected":{"max":2},"passed":true})"},
      {"[1,2]", R"({"kind":"has_min_length","min":1})", "null",
       "error: operator has_min_length is not defined on inputs of kind (array, null)"},
      {"5", R"({"kind":"length","expected":1})", "null",
       "error: operator length is not defined on inputs of kind (number, null)"},
      {"{}", R"("is_empty")", "null", R"({"actual":{},"passed":true})"},
      {"\"\"", R"("is_non_empty")", "null", R"({"actual":"","passed":false})"},
      {"[0]", R"("is_non_empty")", "null", R"({"actual":[0],"passed":true})"},
      {"null", R"("is_empty")", "null", "error: operator is_empty is not defined on inputs of kind (null, null)"},
  });
}

TEST(OperatorEngineTest, MembershipAndSets) {
  expect_cases({
      {"1", R"("in")", "[3, 1.0]", R"({"actual":1,"expected":[3,1.0],"passed":true})"},
      {"[1]", R"("in")", "[[1.0]]", R"({"actual":[1],"expected":[[1.0]],"passed":false})"},
      {"\"a\"", R"("not_in")", "[\"b\"]", R"({"actual":"a","expected":["b"],"passed":true})"},
      {"1", R"("in")", "\"abc\"", "error: operator in is not defined on inputs of kind (null, string)"},
      {"[1,1]", R"("is_subset")", "[1]", R"({"actual":[1,1],"expected":[1],"passed":true})"},
      {"[]", R"("is_subset")", "[]", R"({"actual":[],"expected":[],"passed":true})"},
      {"[1,2]", R"("is_subset")", "[1]", R"({"actual":[1,2],"expected":[1],"passed":false})"},
      {"[1,2]", R"("is_superset")", "[2.0]", R"({"actual":[1,2],"expected":[2.0],"passed":true})"},
      {"[1,2]", R"("is_disjoint")", "[3]", R"({"actual":[1,2],"expected":[3],"passed":true})"},
      {"[1,2]", R"("is_disjoint")", "[2]", R"({"actual":[1,2],"expected":[2],"passed":false})"},
      {"[1]", R"("all_of")", "[]", R"({"actual":[1],"expected":[],"passed":true})"},
      {"[1]", R"("all_of")", "[1,2]", R"({"actual":[1],"expected":[1,2],"passed":false})"},
      {"[1]", R"("any_of")", "[]", R"({"actual":[1],"expected":[],"passed":false})"},
      {"[1]", R"("any_of")", "[2,1]", R"({"actual":[1],"expected":[2,1],"passed":true})"},
      {"[1]", R"("none_of")", "[2]", R"({"actual":[1],"expected":[2],"passed":true})"},
      {"[1]", R"("none_of")", "[1]", R"({"actual":[1],"expected":[1],"passed":false})"},
      {"[1]", R"("is_subset")", "{}", "error: operator is_subset is not defined on inputs of kind (array, object)"},
      {"[1, 1.0]", R"("unique_values")", "null", R"({"actual":[1,1.0],"passed":false})"},
      {"[]", R"("unique_values")", "null", R"({"actual":[],"passed":true})"},
      {"[[1],[1.0],\"1\"]", R"("unique_values")", "null", R"({"actual":[[1],[1.0],"1"],"passed":true})"},
      {"{}", R"("unique_values")", "null",
       "error: operator unique_values is not defined on inputs of kind (object, null)"},
  });
}

TEST(OperatorEngineTest, KindTests) {
  const std::vector<std::string> values = {"null", "false", "true", "0",   "-0.0", "2.5",
                                           "\"\"", "\"x\"", "[]",   "[0]", "{}",   R"({"a":null})"};
  const std::vector<std::pair<std::string, std::vector<bool>>> rows = {
      {"is_truthy", {false, false, true, false, false, true, false, true, false, true, false, true}},
      {"is_falsy", {true, true, false, true, true, false, true, false, true, false, true, false}},
      {"is_null", {true, false, false, false, false, false, false, false, false, false, false, false}},
      {"is_not_null", {false, true, true, true, true, true, true, true, true, true, true, true}},
      {"is_string", {false, false, false, false, false, false, true, true, false, false, false, false}},
      {"is_number", {false, false, false, true, true, true, false, false, false, false, false, false}},
      {"is_boolean", {false, true, true, false, false, false, false, false, false, false, false, false}},
      {"is_object", {false, false, false, false, false, false, false, false, false, false, true, true}},
  };
  for (const auto& [op, passes] : rows) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string shown = json::compact_json_text(json::parse_json_text(values[i]));
      EXPECT_EQ(evaluate(values[i], "\"" + op + "\"", "null"),
                "{\"actual\":" + shown + ",\"passed\":" + (passes[i] ? "true" : "false") + "}")
          << op << " " << values[i];
    }
  }
  expect_cases({
      {"3", R"({"kind":"is_type","expected":"number"})", "null", R"({"actual":3,"expected":"number","passed":true})"},
      {"[]", R"({"kind":"is_type","expected":"array"})", "null", R"({"actual":[],"expected":"array","passed":true})"},
      {"{}", R"({"kind":"is_type","expected":"array"})", "null", R"({"actual":{},"expected":"array","passed":false})"},
  });
}

TEST(OperatorEngineTest, DistributionChecksInOrder) {
  const std::string js = R"({"kind":"divergence_less_than","metric":"js","threshold":0.1})";
  const std::string cosine = R"({"kind":"cosine_similarity_at_least","threshold":0})";
  expect_cases({
      {"[]", js, "[]",
       "error: operator divergence_less_than: invalid configuration: distribution vectors must be non-empty"},
      {"[1,\"x\"]", js, "[1,2]",
       R"(error: operator divergence_less_than: invalid configuration: observed vector contains non-numeric entry: "x")"},
      {"[1,\"x\"]", js, "[null,2]",
       R"(error: operator divergence_less_than: invalid configuration: observed vector contains non-numeric entry: "x")"},
      {"[1,2]", js, "[null,2]",
       "error: operator divergence_less_than: invalid configuration: expected vector contains non-numeric entry: null"},
      {"[1,\"x\"]", js, "[1]",
       "error: operator divergence_less_than: invalid configuration: vector lengths differ: observed 2, expected 1"},
      {"{}", js, "[1]", "error: operator divergence_less_than is not defined on inputs of kind (object, array)"},
      {"[]", cosine, "[]", R"({"actual":0.0,"expected":{"threshold":0.0},"passed":true})"},
      {"[]", R"({"kind":"cosine_similarity_at_least","threshold":0.1})", "[]",
       R"({"actual":0.0,"expected":{"threshold":0.1},"passed":false})"},
      {"[1,0]", R"({"kind":"cosine_similarity_at_least","threshold":1})", "[2,0]",
       R"({"actual":1.0,"expected":{"threshold":1.0},"passed":true})"},
      {"[1,2]", cosine, "[\"a\",2]",
       R"(error: operator cosine_similarity_at_least: invalid configuration: expected vector contains non-numeric entry: "a")"},
  });
  for (const std::string metric : {"kl", "js", "wasserstein"}) {
    const std::string op = R"({"kind":"divergence_less_than","metric":")" + metric + R"(","threshold":)";
    EXPECT_EQ(evaluate("[0.2,0.8]", op + "0.1}", "[0.2,0.8]"),
              R"({"actual":0.0,"expected":{"metric":")" + metric + R"(","threshold":0.1},"passed":true})");
    EXPECT_EQ(evaluate("[0.2,0.8]", op + "0}", "[0.2,0.8]"),
              R"({"actual":0.0,"expected":{"metric":")" + metric + R"(","threshold":0.0},"passed":false})");
  }
}

TEST(OperatorEngineTest, CompiledOperatorKeepsItsPatternAndItsFault) {
  const CompiledOperator compiled(testing::operator_from(R"({"kind":"matches_regex","pattern":"^\\d+$"})"));
  EXPECT_EQ(testing::outcome_text(compiled.evaluate(Json("123"), Json())),
            R"({"actual":"123","expected":"^\\d+$","passed":true})");
  EXPECT_EQ(testing::outcome_text(compiled.evaluate(Json("12a"), Json())),
            R"({"actual":"12a","expected":"^\\d+$","passed":false})");
  const CompiledOperator broken(testing::operator_from(R"({"kind":"matches_regex","pattern":"a["})"));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(testing::outcome_text(broken.evaluate(Json("a"), Json())),
              R"(error: operator matches_regex: regex pattern "a[" is invalid: missing ]: [)");
  }
}

}  // namespace
}  // namespace velk::zorv
