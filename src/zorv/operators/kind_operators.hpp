#pragma once

#include "base/value/json.hpp"
#include "spec/verifier/comparison_operator.hpp"
#include "zorv/operators/operator_verdict.hpp"

namespace velk::zorv {

// is_truthy, is_falsy, is_null, is_not_null, is_string, is_number,
// is_boolean and is_object on a value of any kind.
OperatorOutcome test_kind(spec::OperatorKind kind, const Json& actual);

OperatorOutcome is_type(const spec::IsTypeOperator& op, const Json& actual);

}  // namespace velk::zorv
