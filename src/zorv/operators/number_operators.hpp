#pragma once

#include "base/value/json.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "zorv/operators/operator_verdict.hpp"

namespace velk::zorv {

// Equality and ordering: equals and not_equals on any values; the
// comparisons and tolerances on two numbers.
OperatorOutcome compare_values(spec::OperatorKind kind, const Json& actual, const Json& expected);
OperatorOutcome compare_numbers(spec::OperatorKind kind, const Json& actual, const Json& expected);
OperatorOutcome within_tolerance(spec::OperatorKind kind, double tolerance, const Json& actual, const Json& expected);
OperatorOutcome within_pct_tolerance(const spec::WithinPctToleranceOperator& op, const Json& actual,
                                     const Json& expected);

// One number against the operator's parameters; the expected value is not
// read.
OperatorOutcome number_sign(spec::OperatorKind kind, const Json& actual);
OperatorOutcome number_in_range(spec::OperatorKind kind, const spec::RangeParameters& range, const Json& actual);
OperatorOutcome within_std_dev(const spec::WithinStdDevOperator& op, const Json& actual);
OperatorOutcome between_percentiles(const spec::BetweenPercentilesOperator& op, const Json& actual);

}  // namespace velk::zorv
