#pragma once

#include <string>

#include "base/value/json.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "spec/verifier/eval_condition.hpp"
#include "spec/verifier/eval_spec.hpp"
#include "spec/verifier/verifier_spec.hpp"

namespace velk::spec {

// The verifier records by the names other components call them. Each writes
// the record's declaration in one output form: a JSON value, compact JSON
// text (`_json`), JSON text indented by two spaces (`_json_pretty`) or a
// YAML document in the card document layout (`_yaml`). A path
// reference that cannot be written, or an inline judge agent whose prompt
// cannot be expressed, fails the whole write with that writer's error.

// {"kind": "eval" | "drift" | "task", "spec": <the body>}.
Json verifier_implementation_to_json_value(const VerifierImplementation& implementation);
std::string write_verifier_implementation_json(const VerifierImplementation& implementation);
std::string write_verifier_implementation_yaml(const VerifierImplementation& implementation);

// The eval spec: tasks in ascending byte order of their keys.
Json eval_spec_to_json_value(const EvalSpec& spec);
std::string write_eval_spec_json(const EvalSpec& spec);
std::string write_eval_spec_json_pretty(const EvalSpec& spec);

// A condition with its `subsequent` chain to the end.
Json eval_condition_to_json_value(const EvalCondition& condition);
std::string write_eval_condition_json(const EvalCondition& condition);

// The operator's name as a text, or its tagged object with the parameters.
Json comparison_operator_to_json_value(const ComparisonOperator& op);
std::string write_comparison_operator_json(const ComparisonOperator& op);

// Adds the member "operator" with that value to the object a record writer
// is building (a member already so named takes the value in its place).
void json_value_field_operator(Json& object, const ComparisonOperator& op);

}  // namespace velk::spec
