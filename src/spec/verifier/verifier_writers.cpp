#include "spec/verifier/verifier_writers.hpp"

namespace velk::spec {

Json verifier_implementation_to_json_value(const VerifierImplementation& implementation) {
  return record::write_value(implementation);
}

std::string write_verifier_implementation_json(const VerifierImplementation& implementation) {
  return record::write_text(implementation);
}

std::string write_verifier_implementation_yaml(const VerifierImplementation& implementation) {
  return record::write_yaml(implementation);
}

Json eval_spec_to_json_value(const EvalSpec& spec) { return record::write_value(spec); }

std::string write_eval_spec_json(const EvalSpec& spec) { return record::write_text(spec); }

std::string write_eval_spec_json_pretty(const EvalSpec& spec) { return record::write_indented_text(spec); }

Json eval_condition_to_json_value(const EvalCondition& condition) { return record::write_value(condition); }

std::string write_eval_condition_json(const EvalCondition& condition) { return record::write_text(condition); }

Json comparison_operator_to_json_value(const ComparisonOperator& op) {
  return record::write_value<ComparisonOperator, ComparisonOperatorCodec>(op);
}

std::string write_comparison_operator_json(const ComparisonOperator& op) {
  return record::write_text<ComparisonOperator, ComparisonOperatorCodec>(op);
}

void json_value_field_operator(Json& object, const ComparisonOperator& op) {
  object["operator"] = comparison_operator_to_json_value(op);
}

}  // namespace velk::spec
