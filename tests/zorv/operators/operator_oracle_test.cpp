// The operators checked against Python's standard library: ipaddress, uuid,
// re, str.lower and len, and the divergences computed with math.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/oracle.hpp"
#include "zorv/support/operator_cases.hpp"

namespace velk::zorv {
namespace {

using velk::testing::run_python;

bool passes(const Json& actual, const std::string& op, const Json& expected = Json()) {
  const auto outcome = evaluate_operator(actual, testing::operator_from(op), expected);
  return std::get<OperatorVerdict>(outcome).passed;
}

const std::vector<std::string> kAddressTexts = {"1.2.3.4",
                                                "0.0.0.0",
                                                "255.255.255.255",
                                                "256.0.0.1",
                                                "01.2.3.4",
                                                "1.2.3.04",
                                                "1.2.3",
                                                "1.2.3.4.5",
                                                "1..2.3",
                                                "1.2.3.4 ",
                                                "+1.2.3.4",
                                                "1.2.3.-4",
                                                "1.2.3.1000",
                                                "١.2.3.4",
                                                "::",
                                                "::1",
                                                "1::",
                                                "1:2:3:4:5:6:7:8",
                                                "1:2:3:4:5:6:7::",
                                                "::2:3:4:5:6:7:8",
                                                "1:2:3:4:5:6:7:8:9",
                                                "1::2::3",
                                                "fe80::1",
                                                "FE80::ABCD:ef01",
                                                "::ffff:192.168.0.1",
                                                "::ffff:192.168.0.01",
                                                "::ffff:1.2.3",
                                                "1:2:3:4:5:6:1.2.3.4",
                                                "1:2:3:4:5:6:7:1.2.3.4",
                                                "12345::",
                                                "0000:0000::",
                                                "::g",
                                                ":1::",
                                                "1:::2",
                                                "",
                                                ":",
                                                "1.2.3.4::",
                                                "::1.2.3.4:5",
                                                "2001:db8::/32",
                                                "[::1]",
                                                "1:2:3:4:5:6:7:8::",
                                                "::ffff:256.1.1.1"};

TEST(OperatorOracleTest, AddressesAgreeWithPythonIpaddress) {
  const std::string script = R"(
import ipaddress, json, sys
for line in open(sys.argv[1]):
    text = json.loads(line)
    def valid(kind):
        try:
            kind(text)
            return True
        except ValueError:
            return False
    print(int(valid(ipaddress.IPv4Address)), int(valid(ipaddress.IPv6Address)))
)";
  const auto lines = run_python(script, kAddressTexts);
  ASSERT_GE(lines.size(), kAddressTexts.size());
  for (std::size_t i = 0; i < kAddressTexts.size(); ++i) {
    const Json text(kAddressTexts[i]);
    const std::string ours =
        std::string(passes(text, R"("is_ipv4")") ? "1" : "0") + " " + (passes(text, R"("is_ipv6")") ? "1" : "0");
    EXPECT_EQ(ours, lines[i]) << kAddressTexts[i];
  }
}

TEST(OperatorOracleTest, UuidFormsAgreeWithPythonUuid) {
  const std::vector<std::string> texts = {"123e4567-e89b-12d3-a456-426614174000",
                                          "123E4567-E89B-12D3-A456-426614174000",
                                          "123e4567e89b12d3a456426614174000",
                                          "{123e4567-e89b-12d3-a456-426614174000}",
                                          "urn:uuid:123e4567-e89b-12d3-a456-426614174000",
                                          "{123e4567e89b12d3a456426614174000}",
                                          "123e4567-e89b12d3-a456-426614174000-",
                                          "123e4567e89b-12d3-a456-426614174000",
                                          "urn:uuid:123e4567e89b12d3a456426614174000",
                                          "uuid:123e4567-e89b-12d3-a456-426614174000",
                                          "123e4567-e89b-12d3-a456-42661417400",
                                          "123e4567-e89b-12d3-a456-4266141740000",
                                          "123e4567-e89b-12d3-a456-42661417400z",
                                          "{123e4567-e89b-12d3-a456-426614174000",
                                          "00000000-0000-0000-0000-000000000000",
                                          "ffffffffffffffffffffffffffffffff"};
  // A text is valid when it is one of the four forms of the UUID it parses
  // to.
  const std::string script = R"(
import json, sys, uuid
for line in open(sys.argv[1]):
    text = json.loads(line)
    try:
        u = uuid.UUID(text)
        forms = {u.hex, str(u), "{" + str(u) + "}", u.urn}
        print(int(text.lower() in forms and not text.startswith("URN")))
    except ValueError:
        print(0)
)";
  const auto lines = run_python(script, texts);
  ASSERT_GE(lines.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(passes(Json(texts[i]), R"("is_uuid")") ? "1" : "0", lines[i]) << texts[i];
  }
}

TEST(OperatorOracleTest, RegexSearchAgreesWithPythonRe) {
  // Patterns in the syntax both engines share, on texts both see alike.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a", "ba"},
      {"^a", "ba"},
      {"a$", "ba"},
      {"^\\d{3}-\\d{4}$", "555-1234"},
      {"colou?r", "color"},
      {"colou?r", "colr"},
      {"[A-Z][a-z]+", "hello World"},
      {"(?i)HELLO", "hello"},
      {"^$", ""},
      {"x*", "abc"},
      {"\\bcat\\b", "concat cat"},
      {"\\bcat\\b", "concat"},
      {"a.c", "a\nc"},
      {"(?s)a.c", "a\nc"},
      {"^b", "a\nb"},
      {"(?m)^b", "a\nb"},
      {"[^\\s]+@[^\\s]+", "mail me@x.y"},
      {"(ab|cd){2}", "xxcdabyy"},
      {"é+", "caféé"},
      {"^.{4}$", "café"},
      {"\\.", "abc"},
      {"a{2,3}", "caaat"},

      {"(?P<n>a)b", "ab"},
  };
  std::vector<std::string> inputs;
  for (const auto& [pattern, text] : cases) inputs.push_back(Json::array({pattern, text}).dump());
  const std::string script = R"(
import json, re, sys
for line in open(sys.argv[1]):
    pattern, text = json.loads(json.loads(line))
    print(int(re.search(pattern, text) is not None))
)";
  const auto lines = run_python(script, inputs);
  ASSERT_GE(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string op = Json{{"kind", "matches_regex"}, {"pattern", cases[i].first}}.dump();
    const std::string negated = Json{{"kind", "not_matches_regex"}, {"pattern", cases[i].first}}.dump();
    EXPECT_EQ(passes(Json(cases[i].second), op) ? "1" : "0", lines[i]) << cases[i].first << " on " << cases[i].second;
    EXPECT_NE(passes(Json(cases[i].second), op), passes(Json(cases[i].second), negated));
  }
}

TEST(OperatorOracleTest, CaseFoldingAndLengthsAgreeWithPython) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Hello World", "WORLD"}, {"İstanbul", "i̇s"},   {"ΟΔΟΣ", "οδος"}, {"ΟΔΟΣ ΟΔΟΣ", "ς ο"},
      {"Straße", "SS"},         {"ǅemal", "ǆ"},       {"ÀÉÎ", "àéî"},   {"ﬀ", "FF"},
      {"KELVIN", "k"},          {"KELVIN", "\u212a"}, {"\u212a", "k"},  {"", ""},
      {"abc", "abcd"},          {"ΑΣ.", "ς"},         {"ẞ", "ß"},       {"😀A", "a"},
  };
  std::vector<std::string> inputs;
  for (const auto& [actual, expected] : cases) inputs.push_back(Json::array({actual, expected}).dump());
  const std::string script = R"(
import json, sys
for line in open(sys.argv[1]):
    actual, expected = json.loads(json.loads(line))
    print(int(expected.lower() in actual.lower()), len(actual))
)";
  const auto lines = run_python(script, inputs);
  ASSERT_GE(lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Json actual(cases[i].first);
    const bool contained = passes(actual, R"("contains_ignore_case")", Json(cases[i].second));
    const auto length =
        std::get<OperatorVerdict>(
            evaluate_operator(actual, testing::operator_from(R"({"kind":"length","expected":0})"), Json()))
            .actual.get<std::uint64_t>();
    EXPECT_EQ(std::string(contained ? "1" : "0") + " " + std::to_string(length), lines[i]) << cases[i].first;
  }
}

TEST(OperatorOracleTest, DivergencesAndCosineAgreeWithPythonMath) {
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"[0.1,0.2,0.7]", "[0.3,0.3,0.4]"}, {"[1,0,0]", "[0,0,1]"},       {"[0.5,0.5]", "[0.5,0.5]"},
      {"[2,3,5,7]", "[1,1,1,1]"},         {"[0,0]", "[0,0]"},           {"[-1,2]", "[3,-4]"},
      {"[1e-9,1]", "[1,1e-9]"},           {"[10,20,30]", "[30,20,10]"}, {"[0.25]", "[0.75]"},
  };
  std::vector<std::string> inputs;
  for (const auto& [observed, expected] : vectors) inputs.push_back("[" + observed + "," + expected + "]");
  const std::string script = R"(
import json, math, sys
EPS = 1e-12
def ln(v):
    return math.log(v) if v > 0 else (-math.inf if v == 0 else math.nan)
def kle(x, y):
    return sum((a + EPS) * ln((a + EPS) / (b + EPS)) for a, b in zip(x, y))
def wasserstein(o, e):
    total, co, ce = 0.0, 0.0, 0.0
    for a, b in zip(o, e):
        co += a; ce += b; total += abs(co - ce)
    return total
def cosine(o, e):
    so = sum(a * a for a in o); se = sum(b * b for b in e)
    return 0.0 if so == 0 or se == 0 else sum(a * b for a, b in zip(o, e)) / (math.sqrt(so) * math.sqrt(se))
for line in open(sys.argv[1]):
    o, e = json.loads(json.loads(line))
    o = [float(v) for v in o]; e = [float(v) for v in e]
    m = [(a + b) * 0.5 for a, b in zip(o, e)]
    values = [kle(o, e), 0.5 * kle(o, m) + 0.5 * kle(e, m), wasserstein(o, e), cosine(o, e)]
    print(" ".join(repr(v) for v in values))
)";
  const auto lines = run_python(script, inputs);
  ASSERT_GE(lines.size(), vectors.size());
  const std::vector<std::string> operators = {R"({"kind":"divergence_less_than","metric":"kl","threshold":0})",
                                              R"({"kind":"divergence_less_than","metric":"js","threshold":0})",
                                              R"({"kind":"divergence_less_than","metric":"wasserstein","threshold":0})",
                                              R"({"kind":"cosine_similarity_at_least","threshold":0})"};
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    std::istringstream expected_values(lines[i]);
    for (const std::string& op : operators) {
      std::string oracle_text;
      expected_values >> oracle_text;
      const double oracle = std::stod(oracle_text);
      const auto outcome = evaluate_operator(json::parse_json_text(vectors[i].first), testing::operator_from(op),
                                             json::parse_json_text(vectors[i].second));
      const Json& reported = std::get<OperatorVerdict>(outcome).actual;
      if (!std::isfinite(oracle)) {
        EXPECT_TRUE(reported.is_null()) << op << " " << vectors[i].first;
        continue;
      }
      const double ours = reported.get<double>();
      EXPECT_NEAR(ours, oracle, 1e-12 * std::max(1.0, std::fabs(oracle))) << op << " " << vectors[i].first;
    }
  }
}

}  // namespace
}  // namespace velk::zorv
