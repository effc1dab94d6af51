#pragma once

#include <string>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/reading.hpp"
#include "zorv/operators/evaluate_operator.hpp"

namespace velk::zorv::testing {

// An operator from its wire form: "equals" or {"kind": "in_range", ...}.
inline spec::ComparisonOperator operator_from(const std::string& wire) {
  return spec::read_spec_value<spec::ComparisonOperator, spec::ComparisonOperatorCodec>(json::parse_json_text(wire));
}

// An outcome as one line: the verdict as compact JSON
// ({"actual":..,"expected":..,"passed":..}, "expected" left out when
// absent) or "error: " and the message.
inline std::string outcome_text(const OperatorOutcome& outcome) {
  if (const auto* error = std::get_if<EvalError>(&outcome)) return "error: " + error->message();
  const auto& verdict = std::get<OperatorVerdict>(outcome);
  Json shown = Json::object();
  shown["actual"] = verdict.actual;
  if (verdict.expected) shown["expected"] = *verdict.expected;
  shown["passed"] = verdict.passed;
  return json::compact_json_text(shown);
}

// evaluate_operator on values and an operator given as JSON texts.
inline std::string evaluate(const std::string& actual, const std::string& op, const std::string& expected) {
  return outcome_text(
      evaluate_operator(json::parse_json_text(actual), operator_from(op), json::parse_json_text(expected)));
}

}  // namespace velk::zorv::testing
