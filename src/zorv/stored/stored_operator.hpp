#pragma once

#include "base/record/source.hpp"
#include "base/value/json.hpp"
#include "spec/verifier/comparison_operator.hpp"

namespace velk::zorv {

// The operator of a stored assertion result. The member's value is read
// whole first (a member repeated inside an operator object keeps its last
// value), then a text names a plain operator, an object is a parameterized
// operator and anything else is refused; a fault gets the place just past
// the value.
spec::ComparisonOperator read_assertion_operator_json(record::Source& source);

// A parameterized operator from a JSON object read whole. A type or metric
// parameter is a name, or an object whose one member is a name holding null
// or an empty object; a number in its place is refused. Throws the reader's
// ReadError, without a place.
spec::ParameterizedComparisonOperator parameterized_operator_from_json_value(const Json& value);

}  // namespace velk::zorv
