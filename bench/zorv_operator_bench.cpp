// The evaluation engine's inner loop: one operator evaluation of each family
// with the operator compiled once (as a task holds it), and one JSONPath
// extraction with the path compiled once, on a small record.
#include <benchmark/benchmark.h>

#include <string>

#include "base/json/json_reader.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/reading.hpp"
#include "zorv/jsonpath/path_extraction.hpp"
#include "zorv/operators/evaluate_operator.hpp"

namespace velk::bench {
namespace {

zorv::CompiledOperator compiled(const std::string& wire) {
  return zorv::CompiledOperator(
      spec::read_spec_value<spec::ComparisonOperator, spec::ComparisonOperatorCodec>(json::parse_json_text(wire)));
}

void run_operator(benchmark::State& state, const std::string& wire, const std::string& actual_text,
                  const std::string& expected_text) {
  const zorv::CompiledOperator op = compiled(wire);
  const Json actual = json::parse_json_text(actual_text);
  const Json expected = json::parse_json_text(expected_text);
  for (auto _ : state) {
    auto outcome = op.evaluate(actual, expected);
    benchmark::DoNotOptimize(outcome);
  }
}

void BM_OperatorEquality(benchmark::State& state) { run_operator(state, R"("equals")", "42", "42.0"); }
void BM_OperatorOrdering(benchmark::State& state) { run_operator(state, R"("greater_than")", "0.93", "0.5"); }
void BM_OperatorNumberRange(benchmark::State& state) {
  run_operator(state, R"({"kind":"in_range","min":0,"max":1,"inclusive":true})", "0.93", "null");
}
void BM_OperatorText(benchmark::State& state) {
  run_operator(state, R"("contains")", R"("the answer is forty-two")", R"("forty")");
}
void BM_OperatorTextIgnoreCase(benchmark::State& state) {
  run_operator(state, R"("contains_ignore_case")", R"("The Answer Is Forty-Two")", R"("forty")");
}
void BM_OperatorRegex(benchmark::State& state) {
  run_operator(state, R"({"kind":"matches_regex","pattern":"^[a-z]+-\\d+$"})", R"("order-12345")", "null");
}
void BM_OperatorValidator(benchmark::State& state) {
  run_operator(state, R"("is_uuid")", R"("123e4567-e89b-12d3-a456-426614174000")", "null");
}
void BM_OperatorLength(benchmark::State& state) {
  run_operator(state, R"({"kind":"length_greater_than","min":3})", R"("héllo wörld")", "null");
}
void BM_OperatorMembership(benchmark::State& state) {
  run_operator(state, R"("in")", R"("b")", R"(["a","b","c","d"])");
}
void BM_OperatorSets(benchmark::State& state) { run_operator(state, R"("is_subset")", "[1,2,3]", "[1,2,3,4,5]"); }
void BM_OperatorKind(benchmark::State& state) { run_operator(state, R"("is_truthy")", "true", "null"); }
void BM_OperatorDistribution(benchmark::State& state) {
  run_operator(state, R"({"kind":"divergence_less_than","metric":"js","threshold":0.1})", "[0.1,0.2,0.3,0.4]",
               "[0.25,0.25,0.25,0.25]");
}

const Json& record() {
  static const Json value = json::parse_json_text(R"({"id": "r-17", "input": {"question": "What is 6 x 7?"},
    "output": {"answer": "42", "score": 0.93, "tokens": [12, 40, 7]},
    "meta": {"model": "m-1", "latency_ms": 812}})");
  return value;
}

void BM_JsonPathExtraction(benchmark::State& state) {
  const zorv::CompiledJsonPath path("$.output.score");
  const zorv::TaskId task("t");
  for (auto _ : state) {
    auto value = zorv::extract_path(record(), path, task);
    benchmark::DoNotOptimize(value);
  }
}

void BM_JsonPathFilterExtraction(benchmark::State& state) {
  const zorv::CompiledJsonPath path("$.output.tokens[?@ > 10]");
  const zorv::TaskId task("t");
  for (auto _ : state) {
    auto value = zorv::extract_path(record(), path, task);
    benchmark::DoNotOptimize(value);
  }
}

BENCHMARK(BM_OperatorEquality);
BENCHMARK(BM_OperatorOrdering);
BENCHMARK(BM_OperatorNumberRange);
BENCHMARK(BM_OperatorText);
BENCHMARK(BM_OperatorTextIgnoreCase);
BENCHMARK(BM_OperatorRegex);
BENCHMARK(BM_OperatorValidator);
BENCHMARK(BM_OperatorLength);
BENCHMARK(BM_OperatorMembership);
BENCHMARK(BM_OperatorSets);
BENCHMARK(BM_OperatorKind);
BENCHMARK(BM_OperatorDistribution);
BENCHMARK(BM_JsonPathExtraction);
BENCHMARK(BM_JsonPathFilterExtraction);

}  // namespace
}  // namespace velk::bench
